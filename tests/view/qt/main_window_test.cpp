// SPDX-License-Identifier: Apache-2.0
// The window as the user meets it: typing, clicking and choosing in the real
// widgets, and what the files on disk and the widgets show afterwards.

#include "view/qt/qt_platform.h"
#include "view/qt/twips.h"
#include "view/qt/ui_harness.h"
#include "view/qt/user_list_model.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <fstream>
#include <functional>

using kw::Control;
using kw::Form1;
using kw::test::UiHarness;
using kw::ui::clientHeightPx;
using kw::ui::pixelRect;
using kw::ui::px;

// The window is one options row and the status line taller than the classic one.
constexpr int kGrowth = Form1::kAddedOptionsRow + Form1::kStatusLineHeight;

namespace {

// Converts with QString::fromStdString, which reads the bytes as UTF-8, so paths and names from
// std::filesystem and the model compare equal to widget texts.
QString str(const std::string& text)
{
    return QString::fromStdString(text);
}

// Prefix test on each line: rfind with start 0 only matches at the line's beginning, and the colon
// is part of the key, so a user "bob" matches "bob:..." but not "bobby:...". A file that cannot be
// opened yields no lines and so false.
bool fileHasUser(const std::filesystem::path& file, const std::string& user)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(user + ":", 0) == 0)
            return true;
    return false;
}

// The real tool confirms that the file holds the user with this password.
bool toolVerifies(const std::filesystem::path& file, const std::string& user, const std::string& password)
{
    // Runs the htpasswd tool in verify mode with the password on the command line; true only if it
    // finishes within 30 seconds, exits normally rather than crashing, and returns code 0.
    QProcess tool;
    tool.start(
        str(kw::test::htpasswdPath().string()), {QStringLiteral("-vb"), str(file.string()), str(user), str(password)});
    return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// A key pressed where the focus is; the control that has the focus after it.
QString focusedName(const UiHarness& h)
{
    // The focus widget is mapped back to its model control; focus on a widget that belongs to no
    // control reports "(other)", which lets the Tab helpers notice when focus leaves the designed
    // controls.
    const Control* control = h.window->controlFor(QApplication::focusWidget());
    return control ? str(control->name()) : QStringLiteral("(other)");
}

QString press(const UiHarness& h, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // With no focus widget no key is sent and "(nothing)" comes back, so a comparison against a
    // control name fails instead of crashing.
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(nothing)");
    QTest::keyClick(focus, key, modifiers);
    return focusedName(h);
}

// The controls that Tab (or Shift+Tab) visits, from the focused one round to it again.
QStringList tabCycle(const UiHarness& h, Qt::KeyboardModifiers modifiers)
{
    // Starts from the focused control's name and presses Tab until that name comes back; the
    // repeat is not added. The 40-press cap ends a cycle that never returns, leaving 41 names,
    // which then fails the caller's comparison.
    QStringList cycle{focusedName(h)};
    for (int i = 0; i < 40; ++i) {
        const QString next = press(h, Qt::Key_Tab, modifiers);
        if (next == cycle.front())
            break;
        cycle.push_back(next);
    }
    return cycle;
}

}  // namespace

// Each test slot builds its own UiHarness, so windows, files and queued dialog answers never carry
// over from one test to the next.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // What each layout shows; the rest of the window must not move.
    static void verifyLayout(const UiHarness& h, bool compact)
    {
        // The two layouts differ by the list band: in the compact one the buttons and the Options
        // frame sit 840 twips higher and the client area is 820 twips shorter, while the width
        // stays 297 pixels.
        auto& f = *h.form;
        QCOMPARE(h.window->size(), QSize(297, clientHeightPx((compact ? 3480 : 4300) + kGrowth)));
        // Only the width may grow, for the status line.
        QCOMPARE(h.window->minimumSize(), h.window->size());
        // Minimum size equals the current size and the maximum height equals the current height,
        // so the user can widen the window but never shrink it or change its height.
        QCOMPARE(h.window->maximumSize().height(), h.window->height());
        // The list, the delete button and Label4 belong to the list band, so they are shown only
        // in the full layout.
        QCOMPARE(h.w<QListView>(f.List1)->isVisible(), !compact);
        QCOMPARE(h.w<QPushButton>(f.btndel)->isVisible(), !compact);
        QCOMPARE(h.w<QLabel>(f.Label4)->isVisible(), !compact);
        QCOMPARE(h.w<QPushButton>(f.Command1)->y(), px((compact ? 2640 : 3480) + Form1::kAddedOptionsRow));
        QCOMPARE(h.w<QPushButton>(f.Command2)->y(), px((compact ? 2640 : 3480) + Form1::kAddedOptionsRow));
        // The status line sits at the foot, below the buttons.
        QCOMPARE(h.w<QWidget>(f.status)->geometry().bottom(), h.window->height() - 1);
        // The status line must end on the window's last pixel row and start below the buttons,
        // whichever layout is active.
        QVERIFY(h.w<QWidget>(f.status)->y() > h.w<QPushButton>(f.Command1)->geometry().bottom());
        QCOMPARE(h.w<QGroupBox>(f.Frame1)->y(), px(compact ? 1200 : 2040));
    }

    // New-file mode: the Make caption, list and delete button disabled, and "One user only" (ck2)
    // both ticked and disabled, so a new file always starts with a single user; the compact layout
    // goes with it.
    static void verifyNewFileMode(const UiHarness& h)
    {
        auto& f = *h.form;
        QVERIFY(h.w<QRadioButton>(f.Option1)->isChecked());
        QVERIFY(!h.w<QRadioButton>(f.Option2)->isChecked());
        QCOMPARE(h.w<QPushButton>(f.Command1)->text(), QStringLiteral("Make .htpasswd file..."));
        QVERIFY(!h.w<QPushButton>(f.btndel)->isEnabled());
        QVERIFY(!h.w<QListView>(f.List1)->isEnabled());
        QVERIFY(!h.w<QCheckBox>(f.ck2)->isEnabled());
        QVERIFY(h.w<QCheckBox>(f.ck2)->isChecked());
        verifyLayout(h, true);
    }

    // Old-file mode unlocks the list and ck2 and leaves ck2 unticked; the delete button is not
    // checked here because it also depends on a file being open.
    static void verifyOldFileMode(const UiHarness& h)
    {
        auto& f = *h.form;
        QVERIFY(h.w<QRadioButton>(f.Option2)->isChecked());
        QVERIFY(!h.w<QRadioButton>(f.Option1)->isChecked());
        QCOMPARE(h.w<QPushButton>(f.Command1)->text(), QStringLiteral("Update .htpasswd file..."));
        QVERIFY(h.w<QListView>(f.List1)->isEnabled());
        QVERIFY(h.w<QCheckBox>(f.ck2)->isEnabled());
        QVERIFY(!h.w<QCheckBox>(f.ck2)->isChecked());
        verifyLayout(h, false);
    }

private slots:
    void initTestCase()
    {
        // Tests close windows; the application must outlive them.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void startUpShowsTheDesignedWindow()
    {
        UiHarness h;
        auto& f = *h.form;
        QCOMPARE(h.window->windowTitle(), QStringLiteral("Keywarden"));
        // The expected position centres the framed window on the available screen area: the height
        // adds the non-client height in twips to the client height, and integer division rounds
        // both offsets down.
        h.window->showCentered();
        const QRect screen = h.window->screen()->availableGeometry();
        QCOMPARE(h.window->x(), screen.x() + (screen.width() - 297) / 2);
        QCOMPARE(h.window->y(),
            screen.y() + (screen.height() - (clientHeightPx(3480 + kGrowth) + px(kw::ui::kNonClientHeightTwips))) / 2);
        verifyNewFileMode(h);

        // Every shown control sits at its twips, inside its own container.
        for (Control* control : f.controls()) {
            QWidget* widget = h.window->widgetFor(*control);
            // These five controls hold state only and must have no widget; every other control
            // must have one, which the comparison checks both ways.
            const bool stateHolder = control == &f.txtnew || control == &f.txtold || control == &f.tmp
                || control == &f.lstuser || control == &f.lstpass;
            QCOMPARE(widget == nullptr, stateHolder);
            if (!widget)
                continue;
            QCOMPARE(widget->geometry(), pixelRect(control->geometry()));
            // A control whose container is another control must sit inside that control's widget;
            // one held directly by the form sits in the window itself.
            QWidget* container = control->container() && control->container() != &f.window
                ? h.window->widgetFor(*control->container())
                : h.window.get();
            // The two modes sit in a pane of their own over their frame.
            QWidget* parent = widget->parentWidget();
            // Option buttons are wrapped in an extra pane named choiceGroup that must exactly
            // cover their frame, so the parent check steps over it.
            if (parent->objectName() == QLatin1String("choiceGroup")) {
                QCOMPARE(parent->geometry(), container->rect());
                parent = parent->parentWidget();
            }
            QCOMPARE(parent, container);
        }
        QCOMPARE(h.w<QGroupBox>(f.Frame1)->title(), QStringLiteral("Options"));
        QCOMPARE(h.w<QLabel>(f.Label5)->text(), QStringLiteral("Encryption method :"));
        QCOMPARE(h.w<QCheckBox>(f.ck1)->text(), QStringLiteral("Remember user's password"));
        QVERIFY(h.w<QCheckBox>(f.ck1)->isChecked());
        QVERIFY(h.w<QRadioButton>(f.md5)->isChecked());
        QVERIFY(!h.w<QLineEdit>(f.txt3)->isEnabled());

        // The bold 8.25-point font, and only where the design has it.
        for (Control* control : f.controls()) {
            QWidget* widget = h.window->widgetFor(*control);
            if (!widget)
                continue;
            // Only these five controls are bold; every widget, bold or not, must use the
            // 8.25-point size.
            const bool bold = control == &f.txt1 || control == &f.txt2 || control == &f.Command1 || control == &f.Label1
                || control == &f.Label2;
            QVERIFY2(widget->font().bold() == bold, control->name().c_str());
            QCOMPARE(widget->font().pointSizeF(), 8.25);
        }
        // The password field shows its text in clear, which later tests rely on when they read the
        // remembered password back from it.
        QCOMPARE(h.w<QLineEdit>(f.txt2)->echoMode(), QLineEdit::Normal);
        // No push button may be default or auto-default, otherwise Return in a text box would
        // press one; enterOrSpacePressesTheFocusedButton depends on this.
        for (QPushButton* button : h.window->findChildren<QPushButton*>()) {
            QVERIFY(!button->autoDefault());
            QVERIFY(!button->isDefault());
        }
    }

    void tabFollowsTheTabIndexes()
    {
        UiHarness h;
        auto& f = *h.form;
        std::vector<std::string> chain;
        QWidget* first = h.w<QWidget>(f.txt1);
        QWidget* widget = first;
        // Walks Qt's focus chain once round from txt1, keeping only widgets that map to controls
        // and accept focus. The chain includes hidden widgets, so List1 and btndel appear even in
        // the compact layout.
        do {
            if (Control* control = h.window->controlFor(widget); control && widget->focusPolicy() != Qt::NoFocus)
                chain.push_back(control->name());
            widget = widget->nextInFocusChain();
        } while (widget != first);
        const std::vector<std::string> expected = {"txt1", "List1", "txt2", "Command1", "Command2", "txt3", "btndel",
            "btnnfo", "Option1", "Option2", "btn2", "btn1", "ck1", "ck2", "sha", "md5", "bcrypt", "btncheck", "txtcost"};
        QCOMPARE(chain, expected);
        // Of a group of option buttons, Tab stops at the selected one only.
        QVERIFY(h.w<QWidget>(f.md5)->focusPolicy() & Qt::TabFocus);
        QVERIFY(!(h.w<QWidget>(f.sha)->focusPolicy() & Qt::TabFocus));
        QVERIFY(!(h.w<QWidget>(f.Option2)->focusPolicy() & Qt::TabFocus));
        h.click(f.sha);
        QVERIFY(h.w<QWidget>(f.sha)->focusPolicy() & Qt::TabFocus);
        QVERIFY(!(h.w<QWidget>(f.md5)->focusPolicy() & Qt::TabFocus));

        // Tab skips what the compact layout hides, and the model follows the focus.
        h.w<QWidget>(f.txt1)->setFocus();
        // QTRY_COMPARE processes events until the model reports the focus, since setFocus reaches
        // the model through focus events.
        QTRY_COMPARE(f.focused(), static_cast<Control*>(&f.txt1));
        // In the compact layout List1 is hidden, so Tab from txt1 goes straight to txt2 and then
        // to Command1.
        QTest::keyClick(h.w<QWidget>(f.txt1), Qt::Key_Tab);
        QCOMPARE(f.focused(), static_cast<Control*>(&f.txt2));
        QTest::keyClick(h.w<QWidget>(f.txt2), Qt::Key_Tab);
        QCOMPARE(f.focused(), static_cast<Control*>(&f.Command1));
    }

    void modeSwitchesRelayTheWindow()
    {
        UiHarness h;
        auto& f = *h.form;
        // The file path is queued as the answer the next file dialog will give.
        const auto file = h.makePasswordFile("site", {{"alice", "one"}, {"bob", "two"}});
        h.platform.fileAnswers.push_back(file.string());

        // "Old file" in a fresh run opens the dialog at once.
        h.click(f.Option2);
        QCOMPARE(h.platform.fileDialogs.size(), size_t(1));
        verifyOldFileMode(h);
        QVERIFY(h.w<QPushButton>(f.btndel)->isEnabled());
        QCOMPARE(h.window->userListView()->model()->rowCount(), 2);

        // Back to new-file mode the hash choice must survive: the mode buttons and the hash
        // buttons are separate groups.
        h.click(f.Option1);
        verifyNewFileMode(h);
        // The mode is a group of its own: the hash method stays chosen.
        QVERIFY(h.w<QRadioButton>(f.md5)->isChecked());

        // Back to the file known from before, without a dialog.
        h.click(f.Option2);
        QCOMPARE(h.platform.fileDialogs.size(), size_t(1));
        verifyOldFileMode(h);
        QVERIFY(h.w<QPushButton>(f.btndel)->isEnabled());

        // Ticking "One user only" by hand changes the value, not the layout.
        h.click(f.ck2);
        // ck2 reports 1 when ticked and 0 when not; the layout is driven by the mode, not by this
        // box.
        QCOMPARE(f.ck2.value(), 1);
        QVERIFY(h.w<QCheckBox>(f.ck2)->isChecked());
        verifyLayout(h, false);
        h.click(f.ck2);
        QCOMPARE(f.ck2.value(), 0);
    }

    void cancelledOpenInNewFileModeLeavesOldFileModeWithoutFile()
    {
        UiHarness h;
        auto& f = *h.form;
        // Nothing is queued in fileAnswers, so the dialog returns without a file. The window still
        // switches to "Old file", keeps the compact layout and puts the focus on Option2.
        h.click(f.btn2);  // the dialog is cancelled
        QVERIFY(h.w<QRadioButton>(f.Option2)->isChecked());
        QCOMPARE(h.w<QPushButton>(f.Command1)->text(), QStringLiteral("Update .htpasswd file..."));
        QVERIFY(h.w<QListView>(f.List1)->isEnabled());
        verifyLayout(h, true);
        QCOMPARE(QApplication::focusWidget(), h.w<QWidget>(f.Option2));

        // "Old file" now does nothing until a file is opened.
        h.click(f.Option1);
        h.click(f.Option2);
        QCOMPARE(h.platform.fileDialogs.size(), size_t(2));
    }

    void makeAFileByTypingAndClicking()
    {
        UiHarness h;
        auto& f = *h.form;
        const auto folder = h.temp.path() / "site";
        std::filesystem::create_directory(folder);
        // The folder is queued as the answer to the folder dialog that btn1 opens.
        h.platform.folderAnswers.push_back(folder.string());

        h.click(f.btn1);
        QCOMPARE(h.platform.folderDialogs.size(), size_t(1));
        // After choosing the folder the focus lands on the mode button, not back on btn1.
        QCOMPARE(QApplication::focusWidget(), h.w<QWidget>(f.Option1));
        QTest::keyClicks(h.w<QLineEdit>(f.txt1), QStringLiteral("alice"));
        QTest::keyClicks(h.w<QLineEdit>(f.txt2), QStringLiteral("s3cret"));
        // The model's text mirrors each keystroke, so the make step reads what was typed.
        QCOMPARE(f.txt1.text(), std::string("alice"));
        QCOMPARE(f.txt2.text(), std::string("s3cret"));
        h.click(f.Command1);

        const auto file = folder / ".htpasswd";
        // The file is named .htpasswd inside the chosen folder; the real htpasswd tool must accept
        // the typed password for the new user.
        QVERIFY(std::filesystem::exists(file));
        QVERIFY(fileHasUser(file, "alice"));
        QVERIFY(toolVerifies(file, "alice", "s3cret"));
        auto* hash = h.w<QLineEdit>(f.txt3);
        QVERIFY(hash->isEnabled());
        QVERIFY(!hash->text().isEmpty());
        // After a make, the hash field is enabled and shows the same hash the model holds as the
        // selected entry of lstpass.
        QCOMPARE(hash->text(), str(f.lstpass.selectedText()));
        QVERIFY(h.window->isVisible());
    }

    void openAFileListsItsUsers()
    {
        UiHarness h;
        auto& f = *h.form;
        const auto file = h.openPasswordFile("users", {{"alice", "one"}, {"bob", "two"}, {"carol", "3"}});
        QListView* list = h.window->userListView();
        // Rows come in file order: row 0 is the first user written, row 2 the third.
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("alice"));
        QCOMPARE(list->model()->index(2, 0).data().toString(), QStringLiteral("carol"));
        QVERIFY(list->isVisible());
        QVERIFY(list->isEnabled());
        verifyOldFileMode(h);
        QCOMPARE(f.txtold.text(), file.string());

        // No password remembered for bob: the field says so until it takes the focus.
        h.clickUser(1);
        auto* password = h.w<QLineEdit>(f.txt2);
        // A user with no remembered password shows the placeholder no_data_found; clicking into
        // the field clears it both in the widget and in the model, so the placeholder is never
        // taken as a password.
        QCOMPARE(password->text(), QStringLiteral("no_data_found"));
        QTest::mouseClick(password, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), password);
        QCOMPARE(password->text(), QString());
        QCOMPARE(f.txt2.text(), std::string());
    }

    void selectingAUserShowsItsRememberedPassword()
    {
        UiHarness h;
        auto& f = *h.form;
        const auto folder = h.temp.path() / "site";
        std::filesystem::create_directory(folder);
        h.platform.folderAnswers.push_back(folder.string());
        // First the file is made with one user, so its password is remembered (ck1 is ticked at
        // start-up).
        h.click(f.btn1);
        QTest::keyClicks(h.w<QLineEdit>(f.txt1), QStringLiteral("alice"));
        QTest::keyClicks(h.w<QLineEdit>(f.txt2), QStringLiteral("s3cret"));
        h.click(f.Command1);
        const auto file = folder / ".htpasswd";
        QVERIFY(fileHasUser(file, "alice"));

        // A second user, added to the opened file.
        h.platform.fileAnswers.push_back(file.string());
        // Reopening the same file lists exactly the one user just made.
        h.click(f.btn2);
        QCOMPARE(h.window->userListView()->model()->rowCount(), 1);
        auto* name = h.w<QLineEdit>(f.txt1);
        auto* password = h.w<QLineEdit>(f.txt2);
        // selectAll before typing makes the typed text replace the field's contents instead of
        // adding to them.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("bob"));
        password->selectAll();
        QTest::keyClicks(password, QStringLiteral("hunter2"));
        h.click(f.Command1);
        // Update adds the second user as a second row, and the tool confirms its password.
        QCOMPARE(h.window->userListView()->model()->rowCount(), 2);
        QVERIFY(toolVerifies(file, "bob", "hunter2"));

        // Selecting a row brings back that user's remembered password and puts the row's hash from
        // lstpass in the hash field.
        h.clickUser(0);
        QCOMPARE(f.List1.listIndex(), 0);
        QCOMPARE(name->text(), QStringLiteral("alice"));
        QCOMPARE(password->text(), QStringLiteral("s3cret"));
        QCOMPARE(h.w<QLineEdit>(f.txt3)->text(), str(f.lstpass.item(0)));

        h.clickUser(1);
        QCOMPARE(name->text(), QStringLiteral("bob"));
        QCOMPARE(password->text(), QStringLiteral("hunter2"));
        // The view's selection follows the model: the second row is the one selected.
        QCOMPARE(h.window->userListView()->selectionModel()->selectedRows().value(0).row(), 1);
    }

    void deleteAUser()
    {
        UiHarness h;
        auto& f = *h.form;
        const auto file = h.openPasswordFile("users", {{"alice", "one"}, {"bob", "two"}});

        h.clickUser(1);
        QCOMPARE(h.w<QLineEdit>(f.txt1)->text(), QStringLiteral("bob"));
        // Ok is queued for the confirmation the delete asks; the second user leaves the file and
        // the list while the first stays.
        h.platform.messageAnswers.push_back(kw::MsgAnswer::Ok);
        h.click(f.btndel);

        QVERIFY(!fileHasUser(file, "bob"));
        QVERIFY(fileHasUser(file, "alice"));
        QCOMPARE(h.window->userListView()->model()->rowCount(), 1);
        QCOMPARE(h.window->userListView()->model()->index(0, 0).data().toString(), QStringLiteral("alice"));

        // Cancelled: nothing changes.
        h.clickUser(0);
        // Cancel at the confirmation must leave both the file and the list unchanged.
        h.platform.messageAnswers.push_back(kw::MsgAnswer::Cancel);
        h.click(f.btndel);
        QVERIFY(fileHasUser(file, "alice"));
        QCOMPARE(h.window->userListView()->model()->rowCount(), 1);
    }

    void theFilterCutsATypedAndAPastedName()
    {
        UiHarness h;
        auto& f = *h.form;
        auto* name = h.w<QLineEdit>(f.txt1);
        name->setFocus();

        // A typed blank ends the name: "ab " becomes "ab" with the caret after it.
        QTest::keyClicks(name, QStringLiteral("ab "));
        QCOMPARE(name->text(), QStringLiteral("ab"));
        QCOMPARE(f.txt1.text(), std::string("ab"));
        QCOMPARE(name->cursorPosition(), 2);
        // A blank typed in the middle cuts the rest too, and the caret ends up at the end.
        QTest::keyClicks(name, QStringLiteral("cd"));
        QTest::keyClick(name, Qt::Key_Home);
        QTest::keyClick(name, Qt::Key_Right);
        QTest::keyClick(name, Qt::Key_Space);
        QCOMPARE(name->text(), QStringLiteral("a"));
        QCOMPARE(f.txt1.text(), std::string("a"));
        QCOMPARE(name->cursorPosition(), 1);

        // Ctrl+A and Delete empty the field; pasting "web master" keeps only "web", the part
        // before the blank, with the caret at 3.
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(name, Qt::Key_Delete);
        QCOMPARE(f.txt1.text(), std::string());
        QApplication::clipboard()->setText(QStringLiteral("web master"));
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(name->text(), QStringLiteral("web"));
        QCOMPARE(f.txt1.text(), std::string("web"));
        QCOMPARE(name->cursorPosition(), 3);
    }

    void theDocumentationButtonGivesTheFocusBackToTheHashChoice()
    {
        UiHarness h;
        auto& f = *h.form;
        // SHA is chosen first so the focus check below has a definite selected hash button to
        // return to.
        h.click(f.sha);
        QVERIFY(f.sha.value());
        h.click(f.btnnfo);
        // The help button asks the platform to open one web page about htpasswd; afterwards both
        // Qt and the model put the focus on the selected hash button.
        QCOMPARE(h.platform.webPages.size(), size_t(1));
        QVERIFY(h.platform.webPages.front().find("/docs/2.0/programs/htpasswd.html") != std::string::npos);
        QCOMPARE(QApplication::focusWidget(), h.w<QWidget>(f.sha));
        QCOMPARE(f.focused(), static_cast<Control*>(&f.sha));
    }

    void quitAndCloseEndTheProgram()
    {
        {
            UiHarness h;
            // Quit ends the program through the platform and hides the window.
            h.click(h.form->Command2);
            QVERIFY(h.platform.ended);
            QVERIFY(!h.window->isVisible());
        }
        {
            UiHarness h;
            // Closing the window must remove the scratch file left at tmpDatPath; close()
            // returning true means the close was accepted.
            const auto scratch = h.form->tmpDatPath();
            kw::test::writeFile(scratch, "left over\n");
            QVERIFY(h.window->close());
            QVERIFY(!std::filesystem::exists(scratch));
        }
    }

    // A double or triple click on "Update .htpasswd file..." with a slow tool
    // and "Remember user's password" ticked: the window waits as the Qt
    // platform does (repainting, dropping input) while the tool runs and
    // while the password is enciphered, and the clicks made meanwhile are lost.
    void repeatedClicksOnUpdateMakeOneChange_data()
    {
        // Two rows: one extra click for the double click, two for the triple click.
        QTest::addColumn<int>("clicks");
        QTest::newRow("double click") << 2;
        QTest::newRow("triple click") << 3;
    }

    void repeatedClicksOnUpdateMakeOneChange()
    {
        QFETCH(int, clicks);
        UiHarness h;
        auto& f = *h.form;
        const auto file = h.openPasswordFile("site", {{"alice", "pw-a"}, {"bob", "pw-b"}, {"carol", "pw-c"}});
        // "Remember user's password" must be ticked so the password is also enciphered and stored,
        // which adds a second wait to the update.
        QCOMPARE(f.ck1.value(), 1);
        h.clickUser(0);
        auto* password = h.w<QLineEdit>(f.txt2);
        password->selectAll();
        QTest::keyClicks(password, QStringLiteral("pw-new"));

        // A real QtPlatform supplies the waiting: its runTool and doEvents keep the event loop
        // running, which is when the stray clicks get delivered.
        kw::qt::QtPlatform waits;
        bool waiting = false;
        int clicksWhileWaiting = 0;
        // Each tool run is wrapped in sh -c "sleep 0.3; exec "$0" "$@"": sh takes the original
        // program as $0 and its arguments as $@, so after 0.3 seconds the same command runs
        // unchanged. waiting is true only for the run's duration.
        h.platform.runOverride = [&](const kw::sys::ToolRequest& request) {
            kw::sys::ToolRequest slow = request;
            slow.argv.insert(slow.argv.begin(), {"/bin/sh", "-c", "sleep 0.3; exec \"$0\" \"$@\""});
            const QScopedValueRollback guard(waiting, true);
            return waits.runTool(slow);
        };
        // Each doEvents call is marked as waiting too, and the handler puts itself back into the
        // hook so every later wait also goes through it.
        std::function<void()> letEventsThrough = [&] {
            const QScopedValueRollback guard(waiting, true);
            waits.doEvents();
            h.platform.onDoEvents = letEventsThrough;
        };
        h.platform.onDoEvents = letEventsThrough;
        // A zero-interval timer fires whenever the event loop runs; it clicks Update only during a
        // wait and at most clicks - 1 times.
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            if (waiting && clicksWhileWaiting < clicks - 1) {
                ++clicksWhileWaiting;
                h.click(f.Command1);
            }
        });
        clicker.start(0);
        // The first click runs the whole update synchronously, with the timer's clicks delivered
        // during its waits; the hooks are cleared afterwards because their lambdas capture locals
        // of this slot.
        h.click(f.Command1);
        clicker.stop();
        h.platform.onDoEvents = nullptr;
        h.platform.runOverride = nullptr;

        // All the extra clicks were really made while waiting, yet only one tool run other than
        // those whose second argument is -vi may be recorded, with no message shown.
        QCOMPARE(clicksWhileWaiting, clicks - 1);
        QCOMPARE(std::ranges::count_if(h.platform.runs, [](const auto& run) { return run.at(1) != "-vi"; }), 1);
        QVERIFY2(h.platform.messages.empty(), h.platform.messages.empty() ? "" : h.platform.messages[0].text.c_str());
        // Only the first user's password changed; the other two still verify with their old
        // passwords.
        QVERIFY(toolVerifies(file, "alice", "pw-new"));
        QVERIFY(toolVerifies(file, "bob", "pw-b"));
        QVERIFY(toolVerifies(file, "carol", "pw-c"));
        // Selecting another row and coming back shows the new password, so the remembered value
        // was updated once and kept.
        h.clickUser(1);
        h.clickUser(0);
        QCOMPARE(password->text(), QStringLiteral("pw-new"));
    }

    void keyboardAloneMakesAShaFileFromAFreshStart()
    {
        UiHarness h;
        auto& f = *h.form;
        const auto folder = h.temp.path() / "site";
        std::filesystem::create_directory(folder);
        h.platform.folderAnswers.push_back(folder.string());

        // Typing right after start-up goes into Username.
        QCOMPARE(focusedName(h), QStringLiteral("txt1"));
        QCOMPARE(f.focused(), static_cast<Control*>(&f.txt1));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("alice"));
        QCOMPARE(press(h, Qt::Key_Tab), QStringLiteral("txt2"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("s3cret"));

        // On to the hash method, entered at its selected button; an arrow picks SHA.
        for (const char* expected : {"Command1", "Command2", "btnnfo", "Option1", "btn2", "btn1", "ck1", "md5"})
            QCOMPARE(press(h, Qt::Key_Tab), QString::fromUtf8(expected));
        // An arrow key inside the hash group moves both the focus and the selection to SHA.
        QCOMPARE(press(h, Qt::Key_Right), QStringLiteral("sha"));
        QVERIFY(f.sha.value());
        QVERIFY(!f.md5.value());

        // Back to the folder button; Enter presses it, and the focus lands on the mode.
        QCOMPARE(press(h, Qt::Key_Tab, Qt::ShiftModifier), QStringLiteral("ck1"));
        QCOMPARE(press(h, Qt::Key_Tab, Qt::ShiftModifier), QStringLiteral("btn1"));
        // Return on the focused folder button presses it: the folder dialog opens once and the
        // focus moves to the mode button.
        QCOMPARE(press(h, Qt::Key_Return), QStringLiteral("Option1"));
        QCOMPARE(h.platform.folderDialogs.size(), size_t(1));
        for (const char* expected : {"btnnfo", "Command2", "Command1"})
            QCOMPARE(press(h, Qt::Key_Tab, Qt::ShiftModifier), QString::fromUtf8(expected));
        // Enter on the focused Make button makes the file; the stored hash begins with {SHA}, and
        // the tool still accepts the password.
        press(h, Qt::Key_Enter);

        const auto file = folder / ".htpasswd";
        QVERIFY(fileHasUser(file, "alice"));
        QVERIFY(str(f.lstpass.selectedText()).startsWith(QStringLiteral("{SHA}")));
        QVERIFY(toolVerifies(file, "alice", "s3cret"));
    }

    void tabVisitsEveryUsableControlInBothDirections_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QStringList>("expected");
        // Compact, new-file order: no list, delete button or ck2, and only the selected mode
        // (Option1) and hash (md5) buttons.
        QTest::newRow("new file, compact") << false
                                           << QStringList{"txt1", "txt2", "Command1", "Command2", "btnnfo", "Option1",
                                                  "btn2", "btn1", "ck1", "md5", "btncheck", "txtcost"};
        // With a file open the list, the delete button and ck2 join, and Option2 is the mode
        // button Tab stops at.
        QTest::newRow("old file, full") << true
                                        << QStringList{"txt1", "List1", "txt2", "Command1", "Command2", "btndel",
                                               "btnnfo", "Option2", "btn2", "btn1", "ck1", "ck2", "md5", "btncheck", "txtcost"};
    }

    void tabVisitsEveryUsableControlInBothDirections()
    {
        QFETCH(bool, opened);
        QFETCH(QStringList, expected);
        UiHarness h;
        auto& f = *h.form;
        if (opened) {
            h.openPasswordFile("site", {{"alice", "one"}});
            // Opening the file moves the focus, so it is put back on Username before the cycle
            // starts.
            h.w<QWidget>(f.txt1)->setFocus(Qt::TabFocusReason);
        }
        QCOMPARE(focusedName(h), QStringLiteral("txt1"));
        QCOMPARE(tabCycle(h, Qt::NoModifier), expected);
        // The Shift+Tab cycle is the reverse list rotated to start at txt1: for [a, b, c] the
        // reverse is [c, b, a], and moving a to the front gives [a, c, b].
        QStringList backwards(expected.rbegin(), expected.rend());
        backwards.prepend(backwards.takeLast());
        QCOMPARE(tabCycle(h, Qt::ShiftModifier), backwards);
    }

    void enterOrSpacePressesTheFocusedButton()
    {
        UiHarness h;
        auto& f = *h.form;
        // Space on a focused button presses it; the focus is set again before Return because
        // pressing help moves the focus to the hash choice.
        h.w<QWidget>(f.btnnfo)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(h.w<QWidget>(f.btnnfo), Qt::Key_Space);
        QCOMPARE(h.platform.webPages.size(), size_t(1));
        h.w<QWidget>(f.btnnfo)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(h.w<QWidget>(f.btnnfo), Qt::Key_Return);
        QCOMPARE(h.platform.webPages.size(), size_t(2));
        // Enter in a text box presses nothing: no button is the window's default.
        QTest::keyClick(h.w<QWidget>(f.txt1), Qt::Key_Return);
        QVERIFY(h.platform.runs.empty());
        QVERIFY(h.platform.messages.empty());
    }

    void aListedNameWithARefusedCharacterIsUpdatedWhole()
    {
        UiHarness h;
        auto& f = *h.form;
        const auto file = h.openPasswordFile("site", {{"alice", "one"}, {"mary.k", "old"}});

        // The listed name holds a character the name filter would cut; selecting it from the list
        // must fill Username with the whole name.
        h.clickUser(1);
        qDebug() << "DBG" << f.txt1.text().c_str() << f.List1.listIndex() << f.lstuser.selectedText().c_str();
        QCOMPARE(h.w<QLineEdit>(f.txt1)->text(), QStringLiteral("mary.k"));
        auto* password = h.w<QLineEdit>(f.txt2);
        password->setFocus();
        password->selectAll();
        QTest::keyClicks(password, QStringLiteral("new-pw"));
        h.click(f.Command1);

        // The update applies to the full name, and no entry appears under the part before the
        // refused character.
        QVERIFY(toolVerifies(file, "mary.k", "new-pw"));
        QVERIFY(!fileHasUser(file, "mary"));
        h.clickUser(0);
        h.clickUser(1);
        QCOMPARE(password->text(), QStringLiteral("new-pw"));
    }

    void toolTipsNameTheFileEachActionGoesTo()
    {
        UiHarness h;
        auto& f = *h.form;
        const auto tip = [&h](const Control& control) { return h.window->widgetFor(control)->toolTip(); };
        // Before any choice, Make writes to .htpasswd in the platform's data folder, and the
        // folder and open buttons have no tooltip.
        const QString dataFile = str((h.platform.dataFolder() / ".htpasswd").string());
        QCOMPARE(tip(f.Command1), dataFile);
        QCOMPARE(tip(f.btn1), QString());
        QCOMPARE(tip(f.btn2), QString());

        const auto folder = h.temp.path() / "site";
        std::filesystem::create_directory(folder);
        h.platform.folderAnswers.push_back(folder.string());
        // After a folder is chosen, both the folder button and Make name the new file in it.
        h.click(f.btn1);
        QCOMPARE(tip(f.btn1), str((folder / ".htpasswd").string()));
        QCOMPARE(tip(f.Command1), str((folder / ".htpasswd").string()));
        // A cancelled choice: the new file goes to the data folder, and Make says so.
        h.click(f.btn1);
        QCOMPARE(tip(f.btn1), QString());
        QCOMPARE(tip(f.Command1), dataFile);

        const auto opened = h.openPasswordFile("users", {{"alice", "one"}});
        // With a file open, Update, Delete, Open and the list all name the opened file.
        for (const Control* control : std::initializer_list<const Control*>{&f.Command1, &f.btndel, &f.btn2, &f.List1})
            QCOMPARE(tip(*control), str(opened.string()));
        // Back in new-file mode Make targets the data folder again, while Open still names the
        // file it opened.
        h.click(f.Option1);
        QCOMPARE(tip(f.Command1), dataFile);
        QCOMPARE(tip(f.btn2), str(opened.string()));
    }

    void downInAFreshlyFocusedListSelectsTheFirstUser()
    {
        UiHarness h;
        auto& f = *h.form;
        h.openPasswordFile("site", {{"alice", "1"}, {"bob", "2"}});
        h.w<QWidget>(f.txt1)->setFocus(Qt::TabFocusReason);
        // Down in a list with no selection selects the first row and fills Username; a second Down
        // moves to the next row.
        QCOMPARE(press(h, Qt::Key_Tab), QStringLiteral("List1"));
        QCOMPARE(press(h, Qt::Key_Down), QStringLiteral("List1"));
        QCOMPARE(f.List1.listIndex(), 0);
        QCOMPARE(f.txt1.text(), std::string("alice"));
        press(h, Qt::Key_Down);
        QCOMPARE(f.List1.listIndex(), 1);
    }

    void everyControlHasAnAccessibleName()
    {
        UiHarness h;
        auto& f = *h.form;
        const std::pair<const Control*, const char*> fields[]
            = {{&f.txt1, "Username"}, {&f.txt2, "Password"}, {&f.txt3, "Encrypted"}, {&f.List1, "User(s) list"}};
        // The four fields without a caption of their own get these accessible names; then every
        // control with a widget must have a non-empty name.
        for (const auto& [control, name] : fields) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(h.window->widgetFor(*control));
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), QString::fromUtf8(name));
        }
        for (Control* control : f.controls()) {
            QWidget* widget = h.window->widgetFor(*control);
            if (!widget)
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), control->name().c_str());
        }
    }

    void theButtonsAreToldApartAndTheWindowIsAFrame()
    {
        UiHarness h;
        auto& f = *h.form;
        const auto name = [&h](const Control& control) {
            return QAccessible::queryAccessibleInterface(h.window->widgetFor(control))->text(QAccessible::Name);
        };
        QCOMPARE(name(f.btn1), QStringLiteral("Folder of a new password file"));
        QCOMPARE(name(f.btn2), QStringLiteral("Open a password file"));
        QCOMPARE(name(f.btnnfo), QStringLiteral("Help on password files"));
        QCOMPARE(name(f.bcrypt), QStringLiteral("bcrypt"));
        QCOMPARE(name(f.btncheck), QStringLiteral("Check password"));
        // The window itself is exposed as a window role carrying the program's title.
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(h.window.get());
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Keywarden"));
        // Every control beyond the classic ones has a hint, and SHA's says what makes it weak.
        for (const Control* control : std::initializer_list<const Control*>{&f.bcrypt, &f.btncheck, &f.status, &f.sha})
            QVERIFY2(!h.window->widgetFor(*control)->toolTip().isEmpty(), control->name().c_str());
        QVERIFY(h.w<QWidget>(f.sha)->toolTip().contains(QStringLiteral("unsalted")));
        // What a screen reader does reaches the model as the user's own act.
        const auto act
            = [&h](const Control& control) { return QAccessible::queryAccessibleInterface(h.w<QWidget>(control)); };
        // A toggle returns before it acts: "Old file" opens its dialog only
        // once the screen reader's call is over.
        act(f.Option2)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(h.platform.fileDialogs.empty());
        QTRY_COMPARE(h.platform.fileDialogs.size(), size_t(1));
        QVERIFY(f.Option2.value());
        act(f.sha)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QTRY_VERIFY(f.sha.value());
        // Behind a modal dialog, a press reaches nothing.
        QDialog modal(h.window.get());
        modal.setModal(true);
        modal.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &modal);
        h.w<QPushButton>(f.btnnfo)->click();
        QVERIFY(h.platform.webPages.empty());
        modal.hide();
        h.w<QPushButton>(f.btnnfo)->click();
        QCOMPARE(h.platform.webPages.size(), size_t(1));
        // Toggling through accessibility unticks ck1 (value 0); inserting text at position 0 of
        // the empty field gives the model exactly the inserted name.
        act(f.ck1)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(f.ck1.value(), 0);
        act(f.txt1)->editableTextInterface()->replaceText(0, 0, QStringLiteral("bob"));
        QCOMPARE(f.txt1.text(), std::string("bob"));
        // bcrypt shares the method group: Down from MD5 selects it.
        h.click(f.md5);
        h.w<QWidget>(f.md5)->setFocus(Qt::TabFocusReason);
        QCOMPARE(press(h, Qt::Key_Down), QStringLiteral("bcrypt"));
        QVERIFY(f.bcrypt.value());
        QVERIFY(!f.md5.value());
    }

    void theStatusLineNamesTheFileAndEachOutcome()
    {
        UiHarness h;
        auto& f = *h.form;
        // A file deep in a folder tree: at the classic width each row still
        // names the folder that holds it.
        const auto folder = h.temp.path() / "www" / "customers" / "shopfront";
        std::filesystem::create_directories(folder);
        const auto file = folder / ".htpasswd";
        h.platform.folderAnswers.push_back(folder.string());
        h.click(f.btn1);
        auto* status = h.w<QWidget>(f.status);
        auto* fileLabel = status->findChild<QLabel*>(QStringLiteral("statusFile"));
        auto* outcome = status->findChild<QLabel*>(QStringLiteral("statusOutcome"));
        QVERIFY(fileLabel && outcome);
        // The accessible name and tooltip carry the full text, the description the bare path; the
        // visible text starts with the "…/" ellipsis and ends with the holding folder and file
        // name.
        QCOMPARE(fileLabel->accessibleName(), str("New file: " + file.string()));
        QCOMPARE(fileLabel->toolTip(), fileLabel->accessibleName());
        QCOMPARE(fileLabel->accessibleDescription(), str(file.string()));
        QVERIFY2(fileLabel->text().startsWith(QStringLiteral("New file: \u2026/"))
                && fileLabel->text().endsWith(QStringLiteral("/shopfront/.htpasswd")),
            qPrintable(fileLabel->text()));

        // What the line says after each kind of event, as typed and clicked.
        const auto type = [&](const Control& box, const QString& text) {
            // Clearing first makes each typed value replace what an earlier event left in the box.
            h.w<QLineEdit>(box)->clear();
            QTest::keyClicks(h.w<QWidget>(box), text);
        };
        // Each entry pairs an action with the exact text the outcome label must report. The
        // entries run in order and build on each other: the check uses the fields filled by the
        // make, and the cancelled step keeps the name cut back in the step before.
        const struct {
            const char* event;
            std::function<void()> act;
            QString said;
        } events[] = {
            {"a bcrypt make",
                [&] {
                    h.click(f.bcrypt);
                    type(f.txt1, QStringLiteral("bob"));
                    type(f.txt2, QStringLiteral("Bob-pw1"));
                    h.click(f.Command1);
                },
                str(file.string() + " made with bob (bcrypt)")},
            {"a check", [&] { h.click(f.btncheck); }, QStringLiteral("check: bob's password is right")},
            {"a refused character", [&] { type(f.txt1, QStringLiteral("carol.d")); },
                QStringLiteral("a user name cannot hold \".\": cut back to \"carol\"")},
            {"a cancelled overwrite",
                [&] {
                    type(f.txt2, QStringLiteral("Carol-pw1"));
                    h.platform.messageAnswers.push_back(kw::MsgAnswer::Cancel);
                    h.click(f.Command1);
                },
                QStringLiteral("cancelled: nothing changed")},
            {"the file opened",
                [&] {
                    h.platform.fileAnswers.push_back(file.string());
                    h.click(f.btn2);
                },
                str("Old file: working on " + file.string())},
        };
        // The accessible name and tooltip must equal the expected outcome text; the visible text
        // may be shortened, but it must keep the folder name whenever the full text contains it.
        for (const auto& e : events) {
            e.act();
            QVERIFY2(outcome->accessibleName() == e.said, e.event);
            QVERIFY2(outcome->toolTip() == e.said, e.event);
            // On screen the row names the holding folder whatever the path's length.
            QVERIFY2(outcome->text().contains(QStringLiteral("shopfront")) || !e.said.contains(QStringLiteral("shopfront")),
                e.event);
        }
        // The cancelled step left the file as the bcrypt make wrote it, and after opening, the
        // file label adds the user count.
        QVERIFY(toolVerifies(file, "bob", "Bob-pw1"));
        QVERIFY2(fileLabel->text().endsWith(QStringLiteral("/shopfront/.htpasswd, 1 user")), qPrintable(fileLabel->text()));

        // A wider window: the status line takes the width and shows more of
        // the path; the classic controls stay where they were.
        const QRect quit = h.w<QWidget>(f.Command2)->geometry();
        // Widening by 400 pixels gives all the extra width to the status line; Quit keeps its
        // geometry and the file label now fits in full, matching its accessible name.
        h.window->resize(h.window->width() + 400, h.window->height());
        QCOMPARE(status->width(), h.window->width());
        QCOMPARE(h.w<QWidget>(f.Command2)->geometry(), quit);
        QCOMPARE(fileLabel->text(), fileLabel->accessibleName());
    }

    void theUserListModelPassesQtsModelTester()
    {
        UiHarness h;
        auto& f = *h.form;
        // The tester is attached before the file is opened, so it checks every signal the model
        // emits while opening, deleting and reopening; in QtTest mode any breach fails this test.
        QAbstractItemModelTester tester(
            h.window->userListModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto file = h.openPasswordFile("site", {{"alice", "1"}, {"bob", "2"}, {"carol", "3"}});
        h.clickUser(2);
        h.platform.messageAnswers.push_back(kw::MsgAnswer::Ok);
        h.click(f.btndel);
        QCOMPARE(h.window->userListModel()->rowCount(), 2);
        h.openPasswordFile("other", {{"zed", "1"}});
        // Opening another file replaces the rows rather than adding to them.
        QCOMPARE(h.window->userListModel()->rowCount(), 1);
    }

    void aMillionUsersListWithoutAWidgetPerUser()
    {
        UiHarness h;
        auto& f = *h.form;
        const auto file = h.temp.path() / ".htpasswd";
        {
            // Binary mode writes each \n unchanged; every line carries the same fixed hash, so
            // only the user number differs.
            std::ofstream out(file, std::ios::binary);
            for (int i = 0; i < 1000000; ++i)
                out << "user" << i << ":$apr1$abcdefgh$0123456789abcdefghijkl\n";
        }
        h.platform.fileAnswers.push_back(file.string());

        QElapsedTimer timer;
        timer.start();
        h.click(f.btn2);
        // The time is only logged; the test asserts the list's contents, not the speed.
        qInfo("opening and listing 1,000,000 users took %lld ms", static_cast<long long>(timer.elapsed()));

        QListView* list = h.window->userListView();
        // Uniform item sizes let the view skip measuring each row, and fewer than 20 child widgets
        // shows that rows are painted, not built as widgets.
        QVERIFY(list->uniformItemSizes());
        QCOMPARE(list->model()->rowCount(), 1000000);
        QCOMPARE(list->model()->index(999999, 0).data().toString(), QStringLiteral("user999999"));
        QVERIFY(list->findChildren<QWidget*>().size() < 20);

        // A click near the end selects that row in the model and fills Username from it.
        h.clickUser(999998);
        QCOMPARE(f.List1.listIndex(), 999998);
        QCOMPARE(h.w<QLineEdit>(f.txt1)->text(), QStringLiteral("user999998"));
    }
};

// QTEST_MAIN creates the application and runs every private slot of MainWindowTest in declaration
// order.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
