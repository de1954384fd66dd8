// The program's own work against the least the same job can cost: the reader
// (explore) against a plain getline-and-split of the same file, the whole
// make-or-update run against the bare htpasswd run it wraps, and the cipher
// on one block. Ratios of medians: bench/ratios.py.

#include "app/form1.h"
#include "platform/system.h"
#include "protect/protection_keys.h"
#include "protect/xes.h"
#include "settings/settings_keys.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kw::test::readFile;
using kw::test::writeFile;

constexpr int kRepetitions = 10;
constexpr int64_t kDesignLimit = 32767;  // the most records the lists were made for
const std::string kUpdatedUser = "user016383";
const std::string kPassword = "bench-pw-1";

// One folder for the whole run: generated files, and the window's folders.
kw::test::TempFolder& workFolder()
{
    static kw::test::TempFolder folder;
    return folder;
}

// Records as the tool writes them: "user123456:$apr1$abcdefgh$" and 22 hash characters.
std::string records(int64_t n)
{
    static const char alphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> pick(0, 63);
    std::string text;
    text.reserve(static_cast<size_t>(n) * 42);
    char name[32];
    for (int64_t i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "user%06lld", static_cast<long long>(i));
        text += name;
        text += ":$apr1$";
        for (int c = 0; c < 8; ++c)
            text += alphabet[pick(random)];
        text += '$';
        for (int c = 0; c < 22; ++c)
            text += alphabet[pick(random)];
        text += '\n';
    }
    return text;
}

// A password file of n records, made once per n and kind; named .htpasswd so that the window accepts it.
const fs::path& passwordFile(int64_t n, const std::string& kind = "read")
{
    static std::map<std::string, fs::path> made;
    const std::string id = kind + std::to_string(n);
    auto it = made.find(id);
    if (it == made.end()) {
        const fs::path folder = workFolder() / id;
        fs::create_directories(folder);
        writeFile(folder / ".htpasswd", records(n));
        it = made.emplace(id, folder / ".htpasswd").first;
    }
    return it->second;
}

// The window, loaded with the real tool, on the scripted platform.
struct Session {
    kw::test::ScriptedPlatform platform{workFolder() / "program"};
    std::unique_ptr<kw::Form1> form;

    Session()
    {
        kw::Ini(platform.dataFolder() / "data.ini")
            .iniwrite(kw::keys::kLinks, kw::keys::kHtpasswd, kw::test::htpasswdPath().string());
        form = std::make_unique<kw::Form1>(platform);
        form->Form_Load();
    }

    // "Old file" mode on `file`, through btn2 and the file-open dialog.
    void open(const fs::path& file)
    {
        platform.fileAnswers.push_back(file.string());
        form->btn2.click();
    }
};

Session& session()
{
    static Session s;
    return s;
}

void BM_Explore(benchmark::State& state)
{
    const int64_t n = state.range(0);
    Session& s = session();
    s.open(passwordFile(n));
    const size_t shown = s.platform.messages.size();
    for (auto _ : state) {
        s.form->explore();
        benchmark::DoNotOptimize(s.form->List1.listCount());
    }
    if (s.form->List1.listCount() != n || s.platform.messages.size() != shown)
        state.SkipWithError("the reader did not list every record");
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_BareReadSplit(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const fs::path& file = passwordFile(n);
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> users;
        std::vector<std::string> hashes;
        std::string line;
        while (std::getline(in, line)) {
            users.push_back(line.substr(0, line.find(':')));
            hashes.push_back(line.substr(line.rfind(':') + 1));
        }
        benchmark::DoNotOptimize(users.data());
        benchmark::DoNotOptimize(hashes.data());
        if (static_cast<int64_t>(users.size()) != n)
            state.SkipWithError("the bare read did not split every record");
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Command1_Click updating one user of a full file, "Remember user's password" ticked.
void BM_UpdateOneUser(benchmark::State& state)
{
    Session& s = session();
    s.open(passwordFile(kDesignLimit, "update"));
    s.form->ck2.setValue(0);
    s.form->ck1.setValue(1);
    s.form->txt1.setText(kUpdatedUser);
    s.form->txt2.setText(kPassword);
    // Every update makes a new hash and so a new section: data.ini goes back to
    // its first state between runs, as for a user updated once.
    const fs::path dataIni = s.platform.dataFolder() / "data.ini";
    const std::string iniAtStart = readFile(dataIni);
    const size_t shown = s.platform.messages.size();
    for (auto _ : state) {
        state.PauseTiming();
        writeFile(dataIni, iniAtStart);
        state.ResumeTiming();
        s.form->Command1_Click();
    }
    if (s.platform.messages.size() != shown || s.form->lstpass.listIndex() < 0 || s.form->txt3.text().empty())
        state.SkipWithError("the update did not go through");
}

void BM_BareHtpasswdUpdate(benchmark::State& state)
{
    const std::vector<std::string> argv{
        kw::test::htpasswdPath().string(), "-mb", passwordFile(kDesignLimit, "bare").string(), kUpdatedUser, kPassword};
    for (auto _ : state)
        kw::sys::runAndWait(argv);
}

const kw::Module1& programKeys()
{
    static const kw::Module1 keys = kw::prepareKeys(kw::builtInKeyPairs());
    return keys;
}

// Fifteen characters: one block, with its one padding character.
const std::string kOneBlockText = "fifteen-chars!!";

// A new object for every call, as every handler of the program makes its own.
void BM_XesEncrypt(benchmark::State& state)
{
    const std::string& key = programKeys().xeskey;
    for (auto _ : state) {
        kw::XES xes;
        benchmark::DoNotOptimize(xes.Encrypt(kOneBlockText, key));
    }
}

void BM_XesDecrypt(benchmark::State& state)
{
    const std::string& key = programKeys().xeskey;
    const std::string block = kw::XES().Encrypt(kOneBlockText, key);
    if (block.size() != 16)
        state.SkipWithError("not one block");
    for (auto _ : state) {
        kw::XES xes;
        benchmark::DoNotOptimize(xes.Decrypt(block, key));
    }
}

void readerSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(kDesignLimit)->Arg(1000000);
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

void toolRun(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

void cipher(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kNanosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_Explore)->Apply(readerSizes);
BENCHMARK(BM_BareReadSplit)->Apply(readerSizes);
BENCHMARK(BM_UpdateOneUser)->Apply(toolRun);
BENCHMARK(BM_BareHtpasswdUpdate)->Apply(toolRun);
BENCHMARK(BM_XesEncrypt)->Apply(cipher);
BENCHMARK(BM_XesDecrypt)->Apply(cipher);

BENCHMARK_MAIN();
