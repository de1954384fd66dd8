// SPDX-License-Identifier: Apache-2.0
// The window with a million users: how long until the list shows them, and
// how much memory the process holds afterwards. Runs on Qt's offscreen
// platform unless another is chosen.
//
//   keywarden-window-memory [users]

#include "app/form1.h"
#include "settings/settings_keys.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "view/qt/main_window.h"

#include "password_files.h"

#include <QApplication>
#include <QListView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// What a user may expect of a million users: the list within this long of the
// dialog's answer, the process within this much memory.
constexpr double kListWithinSeconds = 0.3;
constexpr double kResidentBelowMiB = 130;

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// A line of /proc/self/status ("VmRSS", "VmHWM") in MiB.
double statusMiB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::strtod(line.c_str() + key.size() + 1, nullptr) / 1024;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const long long users = argc > 1 ? std::atoll(argv[1]) : 1000000;
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    const std::filesystem::path file = kw::bench::passwordFile(users);
    kw::test::TempFolder root;
    kw::test::ScriptedPlatform platform(root.path());
    platform.pathTool = kw::test::htpasswdPath();
    kw::Form1 form(platform);
    kw::ui::MainWindow window(form);
    form.Form_Load();
    window.show();
    QApplication::processEvents();
    const double before = statusMiB("VmRSS");

    // From the press of "..." to the list painted with the file's users.
    const auto start = std::chrono::steady_clock::now();
    platform.fileAnswers.push_back(file.string());
    form.btn2.click();
    QApplication::processEvents();
    QListView* list = window.userListView();
    list->viewport()->repaint();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long long shown = list->model()->rowCount();

    const double after = statusMiB("VmRSS");
    std::printf("users %lld, listed %lld\n", users, shown);
    std::printf("list shown after    %8.3f s    (target <= %.1f s: %s)\n", seconds, kListWithinSeconds,
        verdict(seconds <= kListWithinSeconds));
    std::printf("resident before     %8.1f MiB\n", before);
    std::printf("resident after      %8.1f MiB  (target < %.0f MiB: %s)\n", after, kResidentBelowMiB,
        verdict(after < kResidentBelowMiB));
    std::printf("resident peak       %8.1f MiB\n", statusMiB("VmHWM"));
    return shown == users && platform.messages.empty() ? 0 : 1;
}
