// SPDX-License-Identifier: Apache-2.0
// The Qt platform: its dialogs as they open and what they answer, the tool
// run without a shell, and the program's start without a display.

#include "support/temp_folder.h"
#include "view/qt/folder_browser.h"
#include "view/qt/qt_platform.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <fstream>
#include <functional>

using kw::FileOpenRequest;
using kw::FolderBrowseRequest;
using kw::MessageBoxRequest;
using kw::MsgAnswer;
using kw::MsgButtons;
using kw::MsgIcon;
using kw::qt::QtPlatform;
using kw::test::TempFolder;

Q_DECLARE_METATYPE(MsgIcon)
Q_DECLARE_METATYPE(MsgButtons)
Q_DECLARE_METATYPE(MsgAnswer)

namespace {

// Converts a path to a QString through its narrow string, so paths compare on equal terms with the
// QStrings that Qt widgets report.
QString str(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// Acts on the modal dialog as soon as it is open.
void whenModal(std::function<void(QWidget*)> act)
{
    // The zero timeout queues the check for the next event loop turn, which is the nested loop of
    // the blocking dialog call made after this, so whenModal must be called before that call;
    // until a modal widget exists the check keeps queuing itself again.
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            whenModal(act);
            return;
        }
        act(dialog);
    });
}

// Creates or truncates the file with one short line, only so that the path exists on disk.
void touch(const std::filesystem::path& file)
{
    std::ofstream(file) << "x\n";
}

}  // namespace

class QtPlatformTest : public QObject {
    Q_OBJECT

private slots:
    // In each row, defaultButton picks OK with 1 and Cancel with 2 (see the compare on the default
    // button below), and qtIcon is the QMessageBox icon the request's icon must map to, e.g.
    // Exclamation to Warning.
    void messageBoxShowsTheRequest_data()
    {
        QTest::addColumn<MsgIcon>("icon");
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("key");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<int>("qtIcon");
        QTest::newRow("critical, OK, Enter") << MsgIcon::Critical << MsgButtons::Ok << 1 << int(Qt::Key_Return)
                                             << MsgAnswer::Ok << int(QMessageBox::Critical);
        QTest::newRow("exclamation, OK/Cancel, Enter on OK")
            << MsgIcon::Exclamation << MsgButtons::OkCancel << 1 << int(Qt::Key_Return) << MsgAnswer::Ok
            << int(QMessageBox::Warning);
        QTest::newRow("information, OK/Cancel, Enter on Cancel")
            << MsgIcon::Information << MsgButtons::OkCancel << 2 << int(Qt::Key_Return) << MsgAnswer::Cancel
            << int(QMessageBox::Information);
        QTest::newRow("no icon, OK/Cancel, Escape") << MsgIcon::None << MsgButtons::OkCancel << 1 << int(Qt::Key_Escape)
                                                    << MsgAnswer::Cancel << int(QMessageBox::NoIcon);
    }

    void messageBoxShowsTheRequest()
    {
        QFETCH(MsgIcon, icon);
        QFETCH(MsgButtons, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, key);
        QFETCH(MsgAnswer, answer);
        QFETCH(int, qtIcon);
        // The text holds markup and trailing blanks so the checks below can show it is displayed
        // verbatim as plain text, neither rendered nor trimmed.
        const MessageBoxRequest request{"Overwrite <b>this</b> file ?   ", icon, buttons, defaultButton, "Warning"};

        QtPlatform platform;
        bool seen = false;
        // A failing QVERIFY here only returns from the lambda, so `seen`, checked after messageBox
        // returns, proves that a QMessageBox was really found.
        whenModal([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            seen = true;
            QCOMPARE(box->text(), QStringLiteral("Overwrite <b>this</b> file ?   "));
            QCOMPARE(box->textFormat(), Qt::PlainText);
            QCOMPARE(box->windowTitle(), QStringLiteral("Warning"));
            QCOMPARE(int(box->icon()), qtIcon);
            // MsgButtons::Ok must give one button and OkCancel two.
            QCOMPARE(box->buttons().size(), buttons == MsgButtons::Ok ? 1 : 2);
            QCOMPARE(
                box->standardButton(box->defaultButton()), defaultButton == 2 ? QMessageBox::Cancel : QMessageBox::Ok);
            // The key closes the box and lets messageBox return: Return presses the default
            // button, while Escape answers Cancel even when OK is the default, as the last row
            // expects.
            QTest::keyClick(box, Qt::Key(key));
        });
        QCOMPARE(platform.messageBox(request), answer);
        QVERIFY(seen);
    }

    void fileDialogShowsTheRequest()
    {
        TempFolder temp;
        const auto file = temp / ".htpasswd";
        touch(file);
        const FileOpenRequest request{"Open Apache htpasswd file",
            {{"Encrypted file (*.htpasswd)", "*.htpasswd"}, {"All Files (*.*)", "*.*"}}, file.string()};
        // The dialog is built without being run, so its settings can be read directly with no
        // event loop.
        const auto dialog = kw::qt::makeFileDialog(request);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Open Apache htpasswd file"));
        QCOMPARE(dialog->nameFilters().size(), 2);
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Encrypted file (*.htpasswd)"));
        // The descriptions are shown as given; "*.*" means every file.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // The combo box is found by its object name inside the Qt-drawn dialog; this check fails
        // if no such child exists.
        QVERIFY(types);
        QCOMPARE(types->itemText(0), QStringLiteral("Encrypted file (*.htpasswd)"));
        QCOMPARE(types->itemText(1), QStringLiteral("All Files (*.*)"));
        // Patterns follow the description in parentheses: "*.*" becomes "*", so files without a
        // dot match too, and ";"-separated patterns become space-separated, e.g. "*.htm;*.html"
        // gives "(*.htm *.html)".
        QCOMPARE(kw::qt::nameFilter({"All Files (*.*)", "*.*"}), QStringLiteral("All Files (*.*) (*)"));
        QCOMPARE(kw::qt::nameFilter({"Web files", "*.htm;*.html"}), QStringLiteral("Web files (*.htm *.html)"));
        // A file's path opens its folder with the file chosen; hidden files are listed.
        QCOMPARE(dialog->directory().absolutePath(), str(temp.path()));
        QCOMPARE(dialog->selectedFiles().value(0), str(file));
        // Without the Hidden flag a dot file such as .htpasswd would not be listed.
        QVERIFY(dialog->filter() & QDir::Hidden);

        // A folder path, rather than a file path, opens that folder itself.
        const auto inFolder = kw::qt::makeFileDialog({"t", {{"All Files (*.*)", "*.*"}}, temp.path().string()});
        QCOMPARE(inFolder->directory().absolutePath(), str(temp.path()));
    }

    void fileDialogTakesATypedNameThatDoesNotExist()
    {
        TempFolder temp;
        QtPlatform platform;
        whenModal([](QWidget* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            // The typed name need not exist; Return accepts it and the result is that name joined
            // to the dialog's folder.
            QTest::keyClicks(name, QStringLiteral("new.htpasswd"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        const auto chosen = platform.openFileDialog(
            {"Open Apache htpasswd file", {{"All Files (*.*)", "*.*"}}, temp.path().string()});
        QVERIFY(chosen.has_value());
        QCOMPARE(QString::fromStdString(*chosen), str(temp / "new.htpasswd"));

        // The second dialog is dismissed with Escape, which must give an empty optional.
        whenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        QVERIFY(!platform.openFileDialog({"t", {{"All Files (*.*)", "*.*"}}, temp.path().string()}).has_value());
    }

    void folderBrowserShowsPromptTitleAndSelection()
    {
        TempFolder temp;
        const auto site = temp / "site";
        std::filesystem::create_directory(site);
        touch(site / ".htpasswd");
        // The prompt's "\r\n" must show as a single "\n" on the label.
        const FolderBrowseRequest request{"Please choose a folder where the \r\n.htpasswd file will be saved :",
            "Browse Apache protected folder", site.string(), 0x4054};
        kw::qt::FolderBrowser browser(request);
        QCOMPARE(browser.windowTitle(), QStringLiteral("Browse Apache protected folder"));
        QCOMPARE(browser.promptLabel()->text(),
            QStringLiteral("Please choose a folder where the \n.htpasswd file will be saved :"));
        // With nothing typed, both the selected and the chosen path are the initial folder.
        QCOMPARE(browser.selectedPath(), str(site));
        QCOMPARE(browser.chosenPath(), str(site));
        // Files are listed as well as folders.
        auto* model = qobject_cast<QFileSystemModel*>(browser.tree()->model());
        QVERIFY(model);
        QVERIFY(model->filter() & QDir::Files);
        QVERIFY(model->index(str(site / ".htpasswd")).isValid());

        // It opens expanded down to the initial folder and into it, that folder in view.
        browser.show();
        const QModelIndex initial = model->index(str(site));
        // Walks from the initial folder up through each parent until the index becomes invalid;
        // every folder on the way must be expanded, and the message names the one that is not.
        for (QModelIndex folder = initial; folder.isValid(); folder = folder.parent())
            QTRY_VERIFY2(browser.tree()->isExpanded(folder), qPrintable(model->filePath(folder)));
        // The folder is in view when its rectangle lies inside the viewport.
        QTRY_VERIFY(browser.tree()->viewport()->rect().contains(browser.tree()->visualRect(initial)));
        QCOMPARE(browser.tree()->currentIndex(), initial);
        QVERIFY(browser.tree()->selectionModel()->isSelected(initial));
        browser.hide();

        // A typed name is taken in the selected folder.
        browser.pathEdit()->setText(QStringLiteral("inner"));
        // A relative name is joined to the selected folder, so "inner" gives site/inner.
        QCOMPARE(browser.chosenPath(), str(site / "inner"));
        browser.pathEdit()->setText(QStringLiteral("/srv/www/"));
        // An absolute path is taken as typed, without its trailing slash.
        QCOMPARE(browser.chosenPath(), QStringLiteral("/srv/www"));

        // A folder that is gone: the nearest one that is still there.
        kw::qt::FolderBrowser gone({"", "t", (site / "old" / "deeper").string(), 0});
        QCOMPARE(gone.selectedPath(), str(site));
        QVERIFY(gone.promptLabel()->isHidden());
    }

    void folderBrowserAnswersAPathOrNothing()
    {
        TempFolder temp;
        QtPlatform platform;
        const FolderBrowseRequest request{"Choose", "Browse", temp.path().string(), 0x4054};

        whenModal(
            [](QWidget* dialog) { dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); });
        // Clicking OK with no change answers the initial folder.
        QCOMPARE(QString::fromStdString(platform.browseForFolder(request)), str(temp.path()));

        whenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        // Cancelling gives an empty string rather than an empty optional, unlike openFileDialog.
        QCOMPARE(platform.browseForFolder(request), std::string());
    }

    void runToolRunsTheToolWithoutAShell()
    {
        TempFolder temp;
        QtPlatform platform;
        const auto file = temp / "with blanks" / ".htpasswd";
        std::filesystem::create_directory(temp / "with blanks");
        // The password holds a shell command substitution, and the file path has a blank; run
        // through a shell, the first would create "pwned" and the second would split the path.
        const std::string password = "$(touch " + (temp / "pwned").string() + ");x";
        const kw::sys::ToolResult result
            = platform.runTool({{kw::test::htpasswdPath().string(), "-c", "-mi", file.string(), "alice"}, password,
                std::chrono::seconds(60)});
        QVERIFY(result.ending == kw::sys::ToolResult::Ending::Exited);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(std::filesystem::exists(file));
        QVERIFY(!std::filesystem::exists(temp / "pwned"));

        // An independent check: htpasswd -vb verifies the given password against the file, exiting
        // with 0 only on a match, which shows the password was stored verbatim.
        QProcess verify;
        verify.start(str(kw::test::htpasswdPath()),
            {QStringLiteral("-vb"), str(file), QStringLiteral("alice"), QString::fromStdString(password)});
        QVERIFY(verify.waitForFinished(30000));
        QCOMPARE(verify.exitCode(), 0);

        // A missing executable and an empty argument list are both start errors thrown as
        // ToolStartError, not results.
        QVERIFY_THROWS_EXCEPTION(kw::ToolStartError, platform.runTool({{(temp / "no-such-tool").string()}, {}, {}}));
        QVERIFY_THROWS_EXCEPTION(kw::ToolStartError, platform.runTool({}));
    }

    // While the tool runs the window keeps handling its events (it repaints),
    // and a tool that outlives its time is stopped.
    void runToolKeepsTheWindowAliveAndStopsAToolThatNeverEnds()
    {
        TempFolder temp;
        QtPlatform platform;
        const auto script = temp / "endless";
        // exec makes the sleep replace the shell, so the process that runTool stops is the sleep
        // itself; owner_all sets the permissions to exactly read, write and execute for the owner,
        // which makes the script runnable.
        kw::test::writeFile(script, "#!/bin/sh\nexec sleep 600\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        // The 10 ms timer can only tick if events are handled during runTool, so ticks > 0 shows
        // the loop kept running through the 400 ms limit.
        timer.start(10);
        const auto result = platform.runTool({{script.string()}, {}, std::chrono::milliseconds(400)});
        QVERIFY(result.ending == kw::sys::ToolResult::Ending::TimedOut);
        QVERIFY(ticks > 0);
    }

    void doEventsRunsWhatIsWaiting()
    {
        QtPlatform platform;
        bool ran = false;
        // A queued call on qApp runs only when pending events are processed, which doEvents must
        // do before returning.
        QMetaObject::invokeMethod(
            qApp, [&] { ran = true; }, Qt::QueuedConnection);
        platform.doEvents();
        QVERIFY(ran);
    }

    // What the user does while a handler waits (on the tool, or letting the
    // window repaint) is dropped: not delivered then, nor once the wait is over.
    void waitsDropWhatTheUserDoes()
    {
        TempFolder temp;
        QtPlatform platform;
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("Update"), &window);
        auto* field = new QLineEdit(&window);
        // Moved below the button so the click and the typing reach different widgets.
        field->move(0, 40);
        window.show();
        // Input is only meaningful once the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        const auto act = [&] {
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClicks(field, QStringLiteral("typed"));
        };
        const auto script = temp / "slow";
        // The short sleep lets runTool end on its own well within its 30 s limit.
        kw::test::writeFile(script, "#!/bin/sh\nexec sleep 0.3\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);

        // The first act runs during doEvents, the second, queued by the zero timer, during
        // runTool's wait.
        QMetaObject::invokeMethod(qApp, act, Qt::QueuedConnection);
        platform.doEvents();
        QTimer::singleShot(0, act);
        platform.runTool({{script.string()}, {}, std::chrono::seconds(30)});
        // Processing events once more would deliver any input that had merely been held back, so
        // the zero counts show it was dropped.
        QCoreApplication::processEvents();
        QCOMPARE(clicks, 0);
        QCOMPARE(field->text(), QString());

        // Outside a wait the same input arrives.
        act();
        QCOMPARE(clicks, 1);
        QCOMPARE(field->text(), QStringLiteral("typed"));
    }

    void dataFolderIsPerUserAndPrivate()
    {
        TempFolder temp;
        // The variable is set before the platform is built and restored right after dataFolder,
        // ahead of the checks, so a failing compare cannot leave the environment changed.
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(temp.path().string()));
        QtPlatform platform;
        const auto folder = platform.dataFolder();
        qputenv("XDG_CONFIG_HOME", saved);
        QCOMPARE(str(folder), str(temp / "keywarden"));
        // Masking with perms::all keeps only the permission bits, which must be exactly owner
        // read, write and execute.
        QCOMPARE(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
    }

    void withoutADisplayTheProgramSaysSoAndFails_data()
    {
        QTest::addColumn<QString>("display");
        QTest::newRow("none set") << QString();
        QTest::newRow("one that cannot be reached") << QStringLiteral(":4711");
    }

    void withoutADisplayTheProgramSaysSoAndFails()
    {
        QFETCH(QString, display);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removing all three keeps the program from reaching X11 or Wayland and from being sent to
        // another platform plugin through QT_QPA_PLATFORM.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(KEYWARDEN_EXE), {});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // The program must exit normally with code 1, not crash, and write exactly one line to
        // standard error that mentions the display.
        QCOMPARE(program.exitCode(), 1);
        const QString error = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(error.count(u'\n'), 1);
        QVERIFY(error.contains(QStringLiteral("display")));
    }
};

// QTEST_MAIN creates the application and runs each private slot, feeding each one the rows of its
// _data slot; the .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(QtPlatformTest)
#include "qt_platform_test.moc"
