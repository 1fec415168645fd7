#pragma once
// What the gridfill-lists tests share: standard input as a descriptor, and
// a fresh directory of lists with the tool run over it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "lists/cli.h"

namespace lists_test {

// Text behind a descriptor, as a redirected standard input gives it: an
// unlinked temporary file, read from its start.
class InputFile {
public:
    explicit InputFile(const std::string& text) {
        file_ = std::tmpfile();
        if (file_ == nullptr) return;
        std::fwrite(text.data(), 1, text.size(), file_);
        std::fflush(file_);
        std::rewind(file_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() {
        if (file_ != nullptr) std::fclose(file_);
    }
    int fd() const { return file_ != nullptr ? fileno(file_) : -1; }

private:
    std::FILE* file_ = nullptr;
};

// A temporary directory for the lists of one test, removed afterwards.
class ListDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "gridfill_lists_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void writeFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string readFile(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The tool as given, `input` its standard input; keeps what it wrote.
    int runRaw(const std::vector<std::string>& arguments, const std::string& input = "") {
        const InputFile in(input);
        std::ostringstream out;
        std::ostringstream err;
        const int status = lists::runCli(arguments, in.fd(), out, err);
        out_ = out.str();
        err_ = err.str();
        return status;
    }
    // The same with --dir naming the test's directory after the command.
    int run(std::vector<std::string> arguments, const std::string& input = "") {
        if (!arguments.empty() && arguments.front() != "--help" && arguments.front() != "--version") {
            arguments.insert(arguments.begin() + 1, {"--dir", dir_.string()});
        }
        return runRaw(arguments, input);
    }

    // One run of a command: its arguments after the command's name, and the
    // status and standard output it gives.
    struct CommandCase {
        std::vector<std::string> arguments;
        int status;
        std::string out;
    };
    void expectEach(const std::string& command, const std::vector<CommandCase>& cases) {
        for (const CommandCase& c : cases) {
            std::vector<std::string> arguments = c.arguments;
            arguments.insert(arguments.begin(), command);
            std::string shown;
            for (const std::string& a : c.arguments) shown += a + " ";
            EXPECT_EQ(run(arguments), c.status) << shown << err_;
            EXPECT_EQ(out_, c.out) << shown;
        }
    }

    std::filesystem::path dir_;
    std::string out_;
    std::string err_;
};

}  // namespace lists_test
