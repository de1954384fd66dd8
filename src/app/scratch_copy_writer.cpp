// SPDX-License-Identifier: Apache-2.0
#include "app/scratch_copy_writer.h"

#include "platform/system.h"

#include <chrono>
#include <optional>
#include <system_error>

namespace kw {

namespace fs = std::filesystem;

namespace {

// The other side of a copy answers within microseconds while a read goes on:
// a sleeping thread would take longer to wake than that.
constexpr auto kSpinFor = std::chrono::microseconds(100);
// Up to this size a copy is written by the reading thread: waking another
// thread and waiting for its answer would take longer than the whole write.
constexpr size_t kWrittenHereUpTo = 256 * 1024;
// Windows of one user take turns at the copy; one read lasts well below this.
constexpr auto kLockWait = std::chrono::seconds(10);

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Waits until `ready` holds for `value`: spinning for a moment, then asleep.
template <class T, class Ready>
T await(const std::atomic<T>& value, Ready ready)
{
    const auto until = std::chrono::steady_clock::now() + kSpinFor;
    for (unsigned spins = 1;; ++spins) {
        const T seen = value.load(std::memory_order_acquire);
        if (ready(seen))
            return seen;
        relax();
        if (spins % 64 == 0 && std::chrono::steady_clock::now() >= until)
            break;
    }
    while (true) {
        const T seen = value.load(std::memory_order_acquire);
        if (ready(seen))
            return seen;
        value.wait(seen, std::memory_order_acquire);
    }
}

template <class T>
void announce(std::atomic<T>& value, T now)
{
    value.store(now, std::memory_order_release);
    value.notify_all();
}

}  // namespace

// The copy on disk: the windows' turn at it, and the file made afresh.
class ScratchCopyWriter::ScratchFile {
public:
    ScratchFile(const fs::path& lockFolder, const fs::path& file)
        : turn_(sys::AdvisoryLock::acquire(lockFolder, kLockWait)),
          file_(createAfresh(file)),
          ok_(file_.has_value())
    {
    }

    void append(std::string_view bytes) { ok_ = ok_ && file_->append(bytes); }

    // Removes the file; true when it was written `whole` and is gone. Its
    // storage is freed and the lock released when this object goes.
    bool end(bool whole)
    {
        const bool removed = file_ && file_->remove();
        return ok_ && whole && removed;
    }

private:
    // What an earlier read left goes first; what cannot go makes the copy fail.
    static std::optional<sys::NewPrivateFile> createAfresh(const fs::path& file)
    {
        std::error_code ec;
        fs::remove(file, ec);
        return sys::NewPrivateFile::create(file);
    }

    std::optional<sys::AdvisoryLock> turn_;
    std::optional<sys::NewPrivateFile> file_;
    bool ok_ = false;
};

ScratchCopyWriter::ScratchCopyWriter(fs::path lockFolder, fs::path file)
    : lockFolder_(std::move(lockFolder)),
      file_(std::move(file))
{
}

ScratchCopyWriter::~ScratchCopyWriter()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

ScratchCopyWriter::Copy ScratchCopyWriter::begin(size_t expectedSize)
{
    if (expectedSize <= kWrittenHereUpTo) {
        // The thread's last copy closed and its turn given back first.
        std::uint64_t copies = 0;
        {
            const std::lock_guard lock(mutex_);
            copies = started_;
        }
        await(finished_, [copies](std::uint64_t done) { return done == copies; });
        return Copy(std::make_unique<ScratchFile>(lockFolder_, file_));
    }
    // The last copy has ended (its file is gone); the thread may still be
    // freeing its storage, and takes this one next.
    data_.store(nullptr, std::memory_order_relaxed);
    size_.store(0, std::memory_order_relaxed);
    written_.store(0, std::memory_order_relaxed);
    command_.store(Command::Write, std::memory_order_relaxed);
    {
        const std::lock_guard lock(mutex_);
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                return Copy(nullptr);  // no thread, no copy: the read fails
            }
        }
        ++started_;
    }
    wake_.notify_one();
    return Copy(this);
}

void ScratchCopyWriter::run()
{
    std::uint64_t done = 0;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || started_ != done; });
            if (started_ == done)
                return;
        }
        copyOnce();
        announce(finished_, ++done);
    }
}

// Writes what the reader has converted as it comes, until the reader finishes
// or abandons the copy.
void ScratchCopyWriter::copyOnce()
{
    ScratchFile file(lockFolder_, file_);
    size_t written = 0;
    Command last = Command::Write;
    while (true) {
        const std::uint32_t news = signal_.load(std::memory_order_acquire);
        last = command_.load(std::memory_order_acquire);
        if (last == Command::Abandon)
            break;
        const size_t size = size_.load(std::memory_order_acquire);
        if (size > written) {
            file.append(std::string_view(data_.load(std::memory_order_relaxed) + written, size - written));
            written = size;
            announce(written_, written);
            continue;
        }
        if (last == Command::Finish)
            break;
        await(signal_, [news](std::uint32_t now) { return now != news; });
    }
    succeeded_ = file.end(last == Command::Finish);
    announce(ended_, ended_.load(std::memory_order_relaxed) + 1);
    // The file's storage is freed and the lock released after the reader has its answer.
}

void ScratchCopyWriter::publish(std::string_view text)
{
    // The data first: whoever sees the new size sees where it is.
    data_.store(text.data(), std::memory_order_relaxed);
    size_.store(text.size(), std::memory_order_release);
    announce(signal_, signal_.load(std::memory_order_relaxed) + 1);
}

void ScratchCopyWriter::command(Command command)
{
    command_.store(command, std::memory_order_release);
    announce(signal_, signal_.load(std::memory_order_relaxed) + 1);
}

bool ScratchCopyWriter::awaitEnd()
{
    std::uint64_t copies = 0;
    {
        const std::lock_guard lock(mutex_);
        copies = started_;
    }
    await(ended_, [copies](std::uint64_t ended) { return ended == copies; });
    return succeeded_;
}

ScratchCopyWriter::Copy::Copy(ScratchCopyWriter* writer)
    : writer_(writer)
{
}

ScratchCopyWriter::Copy::Copy(std::unique_ptr<ScratchFile> file)
    : file_(std::move(file))
{
}

ScratchCopyWriter::Copy::~Copy()
{
    if (writer_) {
        writer_->command(Command::Abandon);
        writer_->awaitEnd();
    }
    if (file_)
        file_->end(false);
}

void ScratchCopyWriter::Copy::converted(std::string_view text)
{
    if (writer_)
        writer_->publish(text);
}

void ScratchCopyWriter::Copy::moving()
{
    if (!writer_)
        return;
    // Nothing may still be read from the storage about to move.
    const size_t size = writer_->size_.load(std::memory_order_relaxed);
    await(writer_->written_, [size](size_t written) { return written == size; });
}

bool ScratchCopyWriter::Copy::finish(std::string_view text)
{
    bool ok = false;
    if (file_) {
        file_->append(text);
        ok = file_->end(true);
        file_.reset();
    } else if (writer_) {
        writer_->publish(text);
        writer_->command(Command::Finish);
        ok = writer_->awaitEnd();
        writer_ = nullptr;
    }
    return ok;
}

}  // namespace kw
