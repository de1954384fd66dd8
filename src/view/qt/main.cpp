// SPDX-License-Identifier: Apache-2.0
// Keywarden on a Linux desktop: the one window over the core.

#include "app/form1.h"
#include "app/startup_arguments.h"
#include "platform/system.h"
#include "view/qt/qt_platform.h"
#include "view/qt/main_window.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

bool set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Qt aborts when it finds no display; say it in one line instead.
bool displayAvailable(int argc, char** argv)
{
    if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

// While the platform plugin starts, Qt's own complaints are held back: a
// display that cannot be opened is said in one line, and ends the program
// with a non-zero status instead of Qt's abort.
bool starting = true;
QtMessageHandler qtHandler = nullptr;

void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "keywarden: cannot open the graphical display%s%s: %s\n", display ? " " : "",
            display ? display : "", message.section(u'\n', 0, 0).toLocal8Bit().constData());
        std::_Exit(1);
    }
    if (!starting && qtHandler)
        qtHandler(type, context, message);
}

// Usage and version are answered on the terminal, with or without a display.
bool answeredOnTerminal(const kw::StartupArguments& args)
{
    if (args.action == kw::StartupArguments::Action::Help)
        std::fputs(kw::usageText().c_str(), stdout);
    else if (args.action == kw::StartupArguments::Action::Version)
        std::fputs(kw::versionText(KEYWARDEN_VERSION).c_str(), stdout);
    else
        return false;
    return true;
}

// The arguments left once Qt took its own (-platform and the like).
kw::StartupArguments programArguments()
{
    std::vector<std::string> args;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        args.push_back(QFile::encodeName(all[i]).toStdString());
    return kw::parseStartupArguments(args);
}

}  // namespace

int main(int argc, char** argv)
{
    if (answeredOnTerminal(kw::parseStartupArguments(std::vector<std::string>(argv + 1, argv + argc))))
        return 0;
    if (!displayAvailable(argc, argv)) {
        std::fputs("keywarden: no graphical display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                   "start it from a desktop session\n",
            stderr);
        return 1;
    }

    qtHandler = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    starting = false;
    qInstallMessageHandler(qtHandler);
    QApplication::setApplicationName(QStringLiteral("keywarden"));
    QApplication::setApplicationVersion(QStringLiteral(KEYWARDEN_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("keywarden"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/keywarden/keywarden.png")));
    const kw::StartupArguments args = programArguments();
    if (args.action == kw::StartupArguments::Action::Wrong) {
        std::fprintf(stderr, "keywarden: %s\n%s", args.error.c_str(), kw::usageText().c_str());
        return 2;
    }

    kw::qt::QtPlatform platform;
    try {
        kw::Form1 form(platform);
        kw::ui::MainWindow window(form);
        platform.setOwner(&window);
        // The file dialog keeps its folder history in Qt's own settings file:
        // in the data folder, which only the user can read, not beside it.
        const QString ownFolder = QString::fromStdString(kw::sys::fromPath(platform.dataFolder()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ownFolder);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ownFolder);

        form.Form_Load();
        // Cancelled at start-up: the program ends without showing its window.
        if (form.ended() || platform.endRequested())
            return 0;
        window.showCentered();
        // A file handed over by the desktop opens as one chosen in the open dialog.
        if (!args.file.empty())
            window.openHandedFile(QString::fromStdString(args.file));
        return QApplication::exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "keywarden: %s\n", e.what());
        QMessageBox::critical(nullptr, QStringLiteral("Keywarden"), QString::fromUtf8(e.what()));
        return 1;
    }
}
