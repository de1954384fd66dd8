// SPDX-License-Identifier: Apache-2.0
// The program's own work against the least the same job can cost, measured in
// one run on the same generated files: the reader (explore) against a lean
// read of the file (one read, memchr for the line ends, names and hashes as
// views into the text), the whole make-or-update run against the bare htpasswd
// run on a copy of the same file, and the cipher on one block. Ratios of
// medians and their targets: bench/ratios.py.

#include "app/form1.h"
#include "passfile/password_file_reader.h"
#include "platform/system.h"
#include "protect/protection_keys.h"
#include "protect/xes.h"
#include "settings/settings_keys.h"
#include "support/run_program.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"

#include "heap_meter.h"
#include "password_files.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kw::bench::passwordFile;
using kw::bench::userName;
using kw::test::readFile;
using kw::test::writeFile;

constexpr int kRepetitions = 10;
constexpr int64_t kDesignLimit = 32767;  // the most records the lists were made for
constexpr int64_t kMillion = 1000000;
const std::string kPassword = "bench-pw-1";

// The window, loaded with the real tool, on the scripted platform.
struct Session {
    kw::test::TempFolder root;
    kw::test::ScriptedPlatform platform{root.path()};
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

bool listsAll(const Session& s, int64_t n, size_t messagesBefore)
{
    return s.form->List1.listCount() == n && s.platform.messages.size() == messagesBefore;
}

// --- the reader ----------------------------------------------------------------

// One record of the lean read: views into its text.
struct LeanRecord {
    std::string_view user;
    std::string_view hash;
};

// The floor of explore: the whole file in one read into storage of its size,
// memchr for the line ends and the colons, and a view per name and hash. No
// line-end conversion, no scratch file, no check for blank or comment lines.
void leanRead(const fs::path& file, std::string& text, std::vector<LeanRecord>& records)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st { };
    ::fstat(fd, &st);
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    records.clear();
    const char* pos = text.data();
    const char* const end = pos + got;
    while (pos < end) {
        const auto* lf = static_cast<const char*>(std::memchr(pos, '\n', static_cast<size_t>(end - pos)));
        const char* lineEnd = lf ? lf : end;
        const auto length = static_cast<size_t>(lineEnd - pos);
        const auto* first = static_cast<const char*>(std::memchr(pos, ':', length));
        const auto* last = static_cast<const char*>(::memrchr(pos, ':', length));
        if (first)
            records.push_back(
                {{pos, static_cast<size_t>(first - pos)}, {last + 1, static_cast<size_t>(lineEnd - last - 1)}});
        pos = lineEnd + 1;
    }
}

// Warm: the storage of the previous pass serves again, as the window's reader
// reuses its own when the same file is read back.
void BM_LeanRead(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const fs::path& file = passwordFile(n);
    std::string text;
    std::vector<LeanRecord> records;
    for (auto _ : state) {
        leanRead(file, text, records);
        benchmark::DoNotOptimize(records.data());
    }
    if (static_cast<int64_t>(records.size()) != n)
        state.SkipWithError("the lean read did not split every record");
    state.SetItemsProcessed(state.iterations() * n);
}

// Cold: fresh storage every pass; its heap peak is the floor of a first open.
void BM_LeanReadCold(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const fs::path& file = passwordFile(n);
    size_t peak = 0;
    for (auto _ : state) {
        kw::bench::HeapMeter meter;
        std::string text;
        std::vector<LeanRecord> records;
        leanRead(file, text, records);
        benchmark::DoNotOptimize(records.data());
        peak = meter.peakBytes();
        if (static_cast<int64_t>(records.size()) != n)
            state.SkipWithError("the lean read did not split every record");
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
}

// What the program must do beyond the lean read: write the converted text
// into a scratch file made afresh, and remove it again (create, one write,
// unlink, close). Not a target's floor; it shows how much of explore's time
// at a size is the copy alone.
void BM_ScratchCopy(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const std::string text = kw::toCrLf(readFile(passwordFile(n)));
    kw::test::TempFolder folder;
    const fs::path scratch = folder.path() / "tmp.dat";
    for (auto _ : state) {
        const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::unlink(scratch.c_str());
        ::close(fd);
        if (!written)
            state.SkipWithError("the scratch file could not be written");
    }
}

// Warm: explore() reading back the file it read before (every change does so).
void BM_Explore(benchmark::State& state)
{
    const int64_t n = state.range(0);
    Session s;
    s.open(passwordFile(n));
    const size_t shown = s.platform.messages.size();
    for (auto _ : state) {
        s.form->explore();
        benchmark::DoNotOptimize(s.form->List1.listCount());
    }
    if (!listsAll(s, n, shown))
        state.SkipWithError("the reader did not list every record");
    state.SetItemsProcessed(state.iterations() * n);
}

// Cold: the first open of a window, explore() with fresh lists and a reader
// that has read nothing yet. The heap peak is that of the open.
void BM_ExploreCold(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const fs::path& file = passwordFile(n);
    size_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>();
        s->form->Option2.setValue(true);  // opens the (cancelled) dialog
        s->form->txtold.setText(file.string());
        const size_t shown = s->platform.messages.size();
        state.ResumeTiming();

        kw::bench::HeapMeter meter;
        s->form->explore();
        peak = meter.peakBytes();

        state.PauseTiming();
        if (!listsAll(*s, n, shown))
            state.SkipWithError("the reader did not list every record");
        s.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
}

// --- updates ---------------------------------------------------------------------

// Command1_Click updating one user in the middle of an n-user file, with
// "Remember user's password" ticked (range 1 = 1) or not.
void BM_UpdateOneUser(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const bool remember = state.range(1) == 1;
    Session s;
    s.open(passwordFile(n, "update"));
    s.form->ck2.setValue(0);
    s.form->ck1.setValue(remember ? 1 : 0);
    s.form->txt1.setText(userName(n / 2));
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
    if (!listsAll(s, n, shown) || s.form->lstpass.listIndex() < 0 || s.form->txt3.text().empty()
        || (remember && readFile(dataIni) == iniAtStart))
        state.SkipWithError("the update did not go through");
}

// The floor: htpasswd alone on a copy of the same file.
void BM_BareHtpasswdUpdate(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const std::vector<std::string> argv{
        kw::test::htpasswdPath().string(), "-mb", passwordFile(n, "bare").string(), userName(n / 2), kPassword};
    for (auto _ : state)
        kw::test::runAndWait(argv);
}

// --- the cipher ----------------------------------------------------------------------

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

// --- sizes and repetitions -------------------------------------------------------------

void readerSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(kDesignLimit)->Arg(kMillion);
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

void coldOpen(benchmark::internal::Benchmark* b)
{
    b->Arg(kMillion)->Iterations(3);
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

void updates(benchmark::internal::Benchmark* b)
{
    for (const int64_t n : {int64_t{1000}, kDesignLimit, kMillion})
        for (const int64_t remember : {1, 0})
            b->Args({n, remember});
    b->ArgNames({"users", "remember"});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

void bareUpdates(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(kDesignLimit)->Arg(kMillion)->ArgName("users");
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

void cipher(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kNanosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_LeanRead)->Apply(readerSizes);
BENCHMARK(BM_Explore)->Apply(readerSizes);
BENCHMARK(BM_ScratchCopy)->Apply(readerSizes);
BENCHMARK(BM_LeanReadCold)->Apply(coldOpen);
BENCHMARK(BM_ExploreCold)->Apply(coldOpen);
BENCHMARK(BM_UpdateOneUser)->Apply(updates);
BENCHMARK(BM_BareHtpasswdUpdate)->Apply(bareUpdates);
BENCHMARK(BM_XesEncrypt)->Apply(cipher);
BENCHMARK(BM_XesDecrypt)->Apply(cipher);

int main(int argc, char** argv)
{
    // Every large block comes fresh from the system, as in a new process, so
    // that a cold open stays cold however often it runs.
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Repetitions of all benchmarks in random order: on a shared machine a
    // burst of load then falls on a program and its floor alike. A later
    // flag on the command line overrides this one.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
