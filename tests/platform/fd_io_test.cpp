// The whole-transfer helpers under the conditions they exist for: a pipe
// that takes a little at a time while signals keep cutting the calls short,
// a file that ends early, a full device.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/fd_io.h"

namespace platform {
namespace {

std::atomic<int> signalsTaken{0};
extern "C" void countSignal(int) { signalsTaken.fetch_add(1, std::memory_order_relaxed); }

// SIGUSR1 without SA_RESTART: a blocked read or write returns EINTR, or a
// short count, as soon as the signal lands.
class InterruptingSignal {
public:
    InterruptingSignal() {
        struct sigaction action {};
        action.sa_handler = countSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(SIGUSR1, &action, &previous_);
        // Threads made after this inherit the mask: the signal must reach them.
        sigset_t usr1;
        sigemptyset(&usr1);
        sigaddset(&usr1, SIGUSR1);
        pthread_sigmask(SIG_UNBLOCK, &usr1, &previousMask_);
    }
    ~InterruptingSignal() {
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        sigaction(SIGUSR1, &previous_, nullptr);
    }

private:
    struct sigaction previous_ {};
    sigset_t previousMask_ {};
};

std::string pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

// Keeps signalling `thread` while `going`.
std::thread pester(pthread_t thread, const std::atomic<bool>& going) {
    return std::thread([thread, &going] {
        while (going.load()) {
            pthread_kill(thread, SIGUSR1);
            sched_yield();
        }
    });
}

// Waits (a few seconds at most) until `count` more signals have landed, so
// that a blocked call has been cut short that often whatever the timing.
void awaitSignals(int count) {
    const int until = signalsTaken.load() + count;
    for (int waited = 0; signalsTaken.load() < until && waited < 5000; ++waited) usleep(1000);
}

TEST(FdIo, WholeTransfersThroughAPipeSurviveSignals) {
    InterruptingSignal interrupting;
    signalsTaken = 0;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string sent = pattern(4 << 20);  // many times what a pipe holds
    std::string received(sent.size(), '\0');
    ssize_t got = -2;

    // The reader reads slowly in small pieces so that the writer keeps
    // blocking on a full pipe, where the signals catch it.
    std::atomic<bool> writing{true};
    const pthread_t writer = pthread_self();
    std::thread reader([&] {
        awaitSignals(20);  // the writer is blocked on the full pipe meanwhile
        size_t done = 0;
        while (done < received.size()) {
            const size_t piece = std::min<size_t>(received.size() - done, 100000);
            const ssize_t n = readAll(ends[0], received.data() + done, piece);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
            if (done < 1000000) awaitSignals(1);
        }
        got = static_cast<ssize_t>(done);
    });
    std::thread signaller = pester(writer, writing);
    const bool written = writeAll(ends[1], sent.data(), sent.size());
    const int writeError = errno;
    writing = false;
    signaller.join();
    close(ends[1]);
    reader.join();
    close(ends[0]);

    EXPECT_TRUE(written) << std::strerror(writeError);
    EXPECT_GT(signalsTaken.load(), 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sent.size()));
    EXPECT_TRUE(received == sent);
}

TEST(FdIo, ReadAllWaitsThroughSignalsForTheRest) {
    InterruptingSignal interrupting;
    signalsTaken = 0;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The reader blocks on an empty pipe while signalled; the bytes come
    // later, in two pieces.
    std::atomic<bool> reading{true};
    char into[10] = {};
    ssize_t got = -2;
    std::thread reader([&] { got = readAll(ends[0], into, sizeof into); });
    std::thread signaller = pester(reader.native_handle(), reading);
    awaitSignals(20);
    ASSERT_EQ(write(ends[1], "HOUSE", 5), 5);
    awaitSignals(20);
    ASSERT_EQ(write(ends[1], "MOUSE", 5), 5);
    reader.join();
    reading = false;
    signaller.join();
    close(ends[0]);
    close(ends[1]);
    EXPECT_GT(signalsTaken.load(), 0);
    ASSERT_EQ(got, 10);
    EXPECT_EQ(std::string(into, 10), "HOUSEMOUSE");
}

class FdIoFile : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/fd_io_test.XXXXXX";
        fd_ = mkstemp(name);
        ASSERT_GE(fd_, 0);
        unlink(name);
    }
    void TearDown() override { close(fd_); }
    off_t offset() const { return lseek(fd_, 0, SEEK_CUR); }
    int fd_ = -1;
};

TEST_F(FdIoFile, ReadsStopAtTheEndAndAtOffsetsLeaveThePositionAlone) {
    ASSERT_TRUE(writeAll(fd_, "CATDOGEMU", 9));
    EXPECT_EQ(offset(), 9);
    ASSERT_TRUE(writeAllAt(fd_, "EEL", 3, 3));
    EXPECT_EQ(offset(), 9);  // pwrite moved nothing

    char into[32] = {};
    EXPECT_EQ(readAllAt(fd_, into, sizeof into, 0), 9);  // the file ends first
    EXPECT_EQ(std::string(into, 9), "CATEELEMU");
    EXPECT_EQ(readAllAt(fd_, into, 3, 6), 3);
    EXPECT_EQ(std::string(into, 3), "EMU");
    EXPECT_EQ(offset(), 9);

    ASSERT_EQ(lseek(fd_, 3, SEEK_SET), 3);
    EXPECT_EQ(readAll(fd_, into, sizeof into), 6);
    EXPECT_EQ(std::string(into, 6), "EELEMU");
    EXPECT_EQ(readAll(fd_, into, sizeof into), 0);  // at the end
    EXPECT_EQ(readAll(fd_, into, 0), 0);
    EXPECT_TRUE(writeAll(fd_, "", 0));
}

TEST(FdIo, FailuresGiveTheirErrno) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0) << "no /dev/full";
    errno = 0;
    EXPECT_FALSE(writeAll(full, "WORD", 4));
    EXPECT_EQ(errno, ENOSPC);
    errno = 0;
    EXPECT_FALSE(writeAllAt(full, "WORD", 4, 0));
    EXPECT_EQ(errno, ENOSPC);
    close(full);

    char into[4];
    const int writeOnly = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writeOnly, 0);
    errno = 0;
    EXPECT_EQ(readAll(writeOnly, into, sizeof into), -1);
    EXPECT_EQ(errno, EBADF);
    close(writeOnly);
    errno = 0;
    EXPECT_FALSE(writeAll(-1, "WORD", 4));
    EXPECT_EQ(errno, EBADF);
}

TEST(FdIo, RetryInterruptedRepeatsOnlyAnInterruptedFailure) {
    int calls = 0;
    auto interruptedTwice = [&] {
        ++calls;
        if (calls <= 2) {
            errno = EINTR;
            return -1;
        }
        return 7;
    };
    EXPECT_EQ(retryInterrupted(interruptedTwice), 7);
    EXPECT_EQ(calls, 3);

    calls = 0;
    auto refused = [&] {
        ++calls;
        errno = EACCES;
        return -1;
    };
    EXPECT_EQ(retryInterrupted(refused), -1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(errno, EACCES);
}

}  // namespace
}  // namespace platform
