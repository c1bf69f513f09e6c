// Reading a document file: only a regular file is read. A FIFO (whose opening would wait
// for a writer for ever), a device and a folder are refused at once with a reason.
#include "platform/ArchiveFile.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using corvane::test::TempDir;

TEST(DocumentFile, OnlyARegularFileIsReadAndAnythingElseIsRefusedAtOnce)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe.crv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.file("folder.crv").c_str(), 0700), 0);
    const std::string good = dir.file("good.crv");
    ASSERT_TRUE(platform::WriteDocumentFile(good, {1, 2, 3}));

    for (const std::string& path : {fifo, dir.file("folder.crv"), std::string("/dev/null"), dir.file("none.crv")}) {
        auto read = std::async(std::launch::async, [path] {
            std::vector<uint8_t> bytes;
            std::string error;
            const bool ok = platform::ReadDocumentFile(path, bytes, &error);
            return std::make_pair(ok, error);
        });
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Let a reader stuck on the FIFO go, so that the test fails instead of hanging.
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
            FAIL() << path << " kept the reader waiting";
        }
        const auto [ok, error] = read.get();
        EXPECT_FALSE(ok) << path;
        EXPECT_NE(error.find(path), std::string::npos) << path << ": " << error;
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadDocumentFile(good, bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(platform::ReadDocumentFile(good, bytes, nullptr, 2)); // larger than allowed
}
