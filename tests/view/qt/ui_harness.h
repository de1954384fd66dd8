// SPDX-License-Identifier: Apache-2.0
#pragma once
// The real window over a Form1 whose platform is scripted: dialogs answer
// from queues, the real htpasswd runs, and every folder is a temporary one.

#include "app/form1.h"
#include "platform/system.h"
#include "support/run_program.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "view/qt/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListView>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace kw::test {

class UiHarness {
public:
    UiHarness()
        : platform(temp.path())
    {
        platform.pathTool = htpasswdPath();
        form = std::make_unique<Form1>(platform);
        window = std::make_unique<ui::MainWindow>(*form);
        form->Form_Load();
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get());
    }

    template <class W> W* w(const Control& control) const { return window->widget<W>(control); }

    // A press of the mouse on a button, where its caption or indicator is.
    void click(const Control& control) const
    {
        auto* button = w<QAbstractButton>(control);
        QVERIFY2(button, control.name().c_str());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // A click on row `row` of the user list.
    void clickUser(int row) const
    {
        QListView* view = window->userListView();
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    // A password file made by the real tool in its own folder, one user per (name, password).
    std::filesystem::path makePasswordFile(
        const std::string& folder, const std::vector<std::pair<std::string, std::string>>& users) const
    {
        std::filesystem::create_directories(temp.path() / folder);
        const auto file = temp.path() / folder / ".htpasswd";
        bool first = true;
        for (const auto& [user, password] : users) {
            runAndWait({htpasswdPath().string(), first ? "-cbm" : "-bm", file.string(), user, password});
            first = false;
        }
        return file;
    }

    // The same file, opened as a person opens it: "..." beside "Old file" and the dialog.
    std::filesystem::path openPasswordFile(
        const std::string& folder, const std::vector<std::pair<std::string, std::string>>& users)
    {
        const auto file = makePasswordFile(folder, users);
        platform.fileAnswers.push_back(file.string());
        click(form->btn2);
        return file;
    }

    TempFolder temp;
    ScriptedPlatform platform;
    std::unique_ptr<Form1> form;
    std::unique_ptr<ui::MainWindow> window;
};

}  // namespace kw::test
