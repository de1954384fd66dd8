// SPDX-License-Identifier: Apache-2.0
// Files dropped on the window open as the open dialog opens them; the list
// follows its file when another program changes it; the program answers
// --help and --version on the command line.

#include "ui_harness.h"

#include <QMimeData>
#include <QProcess>
#include <QUrl>

#include <sys/stat.h>

namespace kw::test {

namespace {

using Users = std::vector<std::string>;

// A drag of `file` from a file manager, entered and dropped on `target`.
void dropFile(QWidget* target, const std::filesystem::path& file)
{
    QMimeData data;
    // The drag carries the file as a local file URL, the form a file manager gives.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    const QPoint at = target->rect().center();
    // The enter event is checked as accepted before the drop, as a real drag needs before any drop
    // is delivered.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}

}  // namespace

class HandedFilesTest : public QObject {
    Q_OBJECT

private slots:
    // This keeps the application running when a harness window closes between test functions.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void dropOpensAsTheDialogOpens_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("listed");
        // Each row gives the dropped file, relative to the harness's temporary folder, the one
        // message expected (empty for none, trailing blanks included), and whether the list fills.
        // A FIFO and a missing file get the same message.
        QTest::newRow("good") << "site/.htpasswd" << "" << true;
        QTest::newRow("wrong name") << "site/x.htpasswd" << "This is not an .htpasswd file!   " << false;
        QTest::newRow("FIFO") << "fifo/.htpasswd" << ".htpasswd not created!   " << false;
        QTest::newRow("missing") << "gone/.htpasswd" << ".htpasswd not created!   " << false;
    }

    void dropOpensAsTheDialogOpens()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(bool, listed);
        UiHarness h;
        h.makePasswordFile("site", {{"alice", "pw-a"}, {"bob", "pw-b"}});
        // A real password file under a wrong name, so that row is refused for its name and not for
        // its content.
        test::runAndWait({htpasswdPath().string(), "-cbm", (h.temp / "site" / "x.htpasswd").string(), "eve", "pw"});
        std::filesystem::create_directories(h.temp / "fifo");
        // A FIFO with the right name that is not a regular file.
        QCOMPARE(::mkfifo((h.temp / "fifo" / ".htpasswd").c_str(), 0600), 0);

        // Dropped on the user name box, which takes dropped text of its own.
        dropFile(h.w<QWidget>(h.form->txt1), h.temp / file.toStdString());
        // At most the one expected message is shown, and a good file shows none.
        QCOMPARE(h.platform.messageTexts(), message.isEmpty() ? Users{} : Users{message.toStdString()});
        // A drop opens its file directly, never through the open dialog.
        QVERIFY(h.platform.fileDialogs.empty());
        QVERIFY(h.form->Option2.value());
        // The user name box stays empty, so the drop was not taken in as dropped text.
        QCOMPARE(h.form->txt1.text(), std::string());
        const QAbstractItemModel* users = h.window->userListView()->model();
        // The good file lists both users, with bob second, in the file's order.
        QCOMPARE(users->rowCount(), listed ? 2 : 0);
        if (listed)
            QCOMPARE(users->index(1, 0).data().toString(), QStringLiteral("bob"));
    }

    void listFollowsAnotherProgramsChanges()
    {
        UiHarness h;
        const auto file = h.makePasswordFile("site", {{"alice", "pw-a"}, {"zoe", "pw-z"}});
        // The file is opened as a handed file, which is what the watcher below follows.
        h.window->openHandedFile(QString::fromStdString(file.string()));
        const QAbstractItemModel* users = h.window->userListView()->model();
        QCOMPARE(users->rowCount(), 2);

        // Seen by the watcher, without any action in the window.
        test::runAndWait({htpasswdPath().string(), "-bm", file.string(), "carol", "pw-c"});
        // QTRY_COMPARE polls until the watcher's reload shows. A plain compare would run before
        // the change is seen.
        QTRY_COMPARE(users->rowCount(), 3);
        // The reload is reported in the status line rather than in a message box.
        QCOMPARE(h.form->status.outcome(), file.string() + " was changed by another program: read again");
        test::runAndWait({htpasswdPath().string(), "-D", file.string(), "alice"});
        QTRY_COMPARE(users->rowCount(), 2);
        // With alice deleted, zoe is now the first row.
        QCOMPARE(users->index(0, 0).data().toString(), QStringLiteral("zoe"));
        // Neither reload asked anything of the user.
        QVERIFY(h.platform.messages.empty());
    }

    void helpAndVersionAnswerOnTheCommandLine()
    {
        for (const char* ask : {"--help", "--version"}) {
            QProcess program;
            // No display needed to answer.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // With every display variable removed, the program has to answer before it needs any
            // window.
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                env.remove(QString::fromLatin1(name));
            program.setProcessEnvironment(env);
            program.start(QStringLiteral(KEYWARDEN_EXE), {QString::fromLatin1(ask)});
            QVERIFY(program.waitForFinished(30000));
            QCOMPARE(program.exitCode(), 0);
            const QString out = QString::fromUtf8(program.readAllStandardOutput());
            // ask[2] tells the two apart: 'h' for --help, else --version, whose answer starts with
            // the program name and a space.
            QVERIFY2(out.startsWith(QLatin1String(ask[2] == 'h' ? "Usage: keywarden [FILE]" : "keywarden ")),
                qPrintable(out));
        }
    }
};

}  // namespace kw::test

// QTEST_MAIN runs each private slot as a test. The moc file is included because the Q_OBJECT class
// is declared in this source file.
QTEST_MAIN(kw::test::HandedFilesTest)
#include "handed_files_test.moc"
