#include "support/testutil.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace testutil {

TempDir::TempDir() {
    char tmpl[] = "/tmp/player_test_XXXXXX";
    char* p = ::mkdtemp(tmpl);
    m_path = p ? p : "/tmp";
    m_old = std::filesystem::current_path().string();
    std::filesystem::current_path(m_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(m_old, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void ShellFixture::SetUp() {
    g_bAbort = 0;
    SetShell(&shell);
    platform::SetMessageBoxService(&boxes);
}

void ShellFixture::TearDown() {
    SetShell(nullptr);
    platform::SetMessageBoxService(nullptr);
    g_bAbort = 0;
}

}  // namespace testutil
