// SPDX-License-Identifier: Apache-2.0
#pragma once
// The reader's scratch copy (tmp.dat), written on a thread of its own while
// the reader converts the file: the copy then adds little to a read's time.

#include "passfile/password_file_reader.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace kw {

class ScratchCopyWriter {
public:
    // The copy is `file`; windows that share it take turns by a lock on `lockFolder`.
    ScratchCopyWriter(std::filesystem::path lockFolder, std::filesystem::path file);
    ScratchCopyWriter(const ScratchCopyWriter&) = delete;
    ScratchCopyWriter& operator=(const ScratchCopyWriter&) = delete;
    ~ScratchCopyWriter();

    class ScratchFile;

    // One copy: takes the text as the reader converts it. Gone unfinished,
    // it is abandoned. With neither a writer nor a file of its own (no
    // thread could be had) it fails.
    class Copy final : public ConvertedTextSink {
    public:
        explicit Copy(ScratchCopyWriter* writer);
        explicit Copy(std::unique_ptr<ScratchFile> file);
        Copy(const Copy&) = delete;
        Copy& operator=(const Copy&) = delete;
        ~Copy();
        void converted(std::string_view text) override;
        void moving() override;
        // The whole text is `text`. True when the copy was created afresh,
        // written whole, and removed again (its name is gone on return).
        bool finish(std::string_view text);

    private:
        ScratchCopyWriter* writer_ = nullptr;  // the writer's thread makes the copy
        std::unique_ptr<ScratchFile> file_;    // or it is made here, at the end
    };

    // Starts the copy of a text of about `expectedSize` bytes. The lock is
    // taken, the file an earlier read may have left removed, and the copy
    // created afresh: by the writer's thread, meanwhile, for a large text;
    // right here for a small one, whose whole copy costs less than handing
    // it to another thread.
    Copy begin(size_t expectedSize);

private:
    enum class Command : std::uint32_t { Write, Finish, Abandon };

    void run();
    void copyOnce();
    void publish(std::string_view text);
    void command(Command command);
    bool awaitEnd();

    const std::filesystem::path lockFolder_;
    const std::filesystem::path file_;

    // Between copies the thread sleeps on this.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::uint64_t started_ = 0;  // copies begun (under mutex_)
    bool stopping_ = false;      // (under mutex_)
    std::thread thread_;

    // One copy: the reader's side.
    std::atomic<const char*> data_{nullptr};
    std::atomic<size_t> size_{0};
    std::atomic<Command> command_{Command::Write};
    std::atomic<std::uint32_t> signal_{0};  // counts the reader's news
    // The writer's side.
    std::atomic<size_t> written_{0};
    std::atomic<std::uint64_t> ended_{0};     // copies whose file is gone
    std::atomic<std::uint64_t> finished_{0};  // copies done with, lock released
    bool succeeded_ = false;                  // of the last ended copy (published by ended_)
};

}  // namespace kw
