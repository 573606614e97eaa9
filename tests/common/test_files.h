// Files for the tests: what a file or a pipe holds, and a scratch folder that lives as long
// as the test (or fixture) that made it.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#ifdef _WIN32
#include <direct.h>
#include <filesystem>
#include <io.h>
#else
#include <sys/stat.h>
#endif

#include "common/types.h"

// Everything left in an open stream (a file or a pipe), as bytes or as text.
template <class Bytes = std::vector<u8>>
Bytes ReadStream(FILE* f) {
    Bytes data;
    char chunk[65536];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) data.insert(data.end(), chunk, chunk + n);
    return data;
}

// The whole file; empty when it cannot be opened, and then *opened is false.
template <class Bytes = std::vector<u8>>
Bytes ReadWholeFile(const std::string& path, bool* opened = nullptr) {
    FILE* f = fopen(path.c_str(), "rb");
    if (opened) *opened = f != nullptr;
    if (!f) return Bytes();
    Bytes data = ReadStream<Bytes>(f);
    fclose(f);
    return data;
}

// Writes the bytes as the whole file; false when any of it could not be written.
inline bool WriteWholeFile(const std::string& path, const std::vector<u8>& data) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    return fclose(f) == 0 && ok;
}

// The value of a key line in a written Dravik.ini; "(none)" when no line names it.
inline std::string IniValueIn(const std::string& text, const char* key) {
    const std::string want = std::string("\r\n") + key + "=";
    size_t at = text.find(want);
    if (at == std::string::npos) return "(none)";
    at += want.size();
    return text.substr(at, text.find("\r\n", at) - at);
}

// What the program puts between a folder and a name in the paths it makes.
#ifdef _WIN32
constexpr char kFolderSeparator[] = "\\";
#else
constexpr char kFolderSeparator[] = "/";
#endif

// Makes one folder; 0 when it was made.
inline int MakeFolder(const std::string& path) {
#ifdef _WIN32
    return _mkdir(path.c_str());
#else
    return mkdir(path.c_str(), 0700);
#endif
}

// A fresh folder "/tmp/dravik_<what>_XXXXXX" (CTest runs tests side by side), removed with
// everything in it when the object goes, and with the files a Windows-style name
// ("<folder>\name") put beside it. On Windows the folder is made in %TEMP%, and such a
// name is inside it.
struct ScratchFolder {
    explicit ScratchFolder(const char* what) {
#ifdef _WIN32
        const char* tmp = getenv("TEMP");
        std::string pattern = std::string(tmp && *tmp ? tmp : ".") + "\\dravik_" + what + "_XXXXXX";
        if (_mktemp(pattern.data()) && _mkdir(pattern.c_str()) == 0) path = pattern;
#else
        std::string pattern = std::string("/tmp/dravik_") + what + "_XXXXXX";
        if (mkdtemp(pattern.data())) path = pattern;
#endif
    }
    ~ScratchFolder() {
        if (path.empty()) return;
#ifdef _WIN32
        std::error_code failed;
        std::filesystem::remove_all(path, failed);
        if (failed) fprintf(stderr, "could not remove %s\n", path.c_str());
#else
        const std::string command = "rm -rf '" + path + "'*";
        if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", path.c_str());
#endif
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path;  // without a closing separator; empty when no folder could be made
};
