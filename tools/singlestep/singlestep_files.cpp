/*
 * Turns a command line into a list of test files, loads a file whole, and judges whether a file's
 * run tested anything. A harness parses its arguments first, reads each listed path, and reports
 * its counts at the end. Problems are printed to stderr here, so callers need only act on the
 * result.
 */
#include "singlestep/singlestep_files.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

// Returns 0 to go on, 1 for a folder without test files and 2 when no file was named.
int SingleStepParseArgs(int argc, char** argv, const char* extension, const char* usage,
                        SingleStepArgs* args) {
    const size_t extLen = strlen(extension);
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "-v") {
            args->verbose = true;
            continue;
        }
        DIR* dir = opendir(arg.c_str());
        // Whatever does not open as a folder is taken as a file, so a mistyped path is reported
        // only when it is read.
        if (!dir) {
            args->files.push_back(arg);
            continue;
        }
        std::vector<std::string> found;
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (name.size() > extLen && name.compare(name.size() - extLen, extLen, extension) == 0)
                found.push_back(arg + "/" + name);
        }
        closedir(dir);
        // An empty folder proves nothing: it is never a pass.
        if (found.empty()) {
            fprintf(stderr, "%s: no test file (*%s) in the folder\n", arg.c_str(), extension);
            return 1;
        }
        // readdir gives no fixed order; sorting makes runs repeatable, while the arguments keep
        // their own order.
        std::sort(found.begin(), found.end());
        args->files.insert(args->files.end(), found.begin(), found.end());
    }
    if (args->files.empty()) {
        fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    return 0;
}

bool SingleStepReadFile(const std::string& path, std::vector<u8>* bytes) {
    bytes->clear();
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        fprintf(stderr, "%s: cannot open\n", path.c_str());
        return false;
    }
    u8 buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
    // Must be asked before fclose, which ends the stream's life.
    bool ok = !ferror(f);
    fclose(f);
    if (!ok) fprintf(stderr, "%s: cannot read\n", path.c_str());
    return ok;
}

// Without a slash, npos + 1 wraps to 0 and the whole path is returned.
std::string SingleStepBaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

bool SingleStepTestedSome(const std::string& path, u32 count, u32 tested, u32 skipped, const char* why) {
    if (count == 0) {
        fprintf(stderr, "%s: holds no tests\n", path.c_str());
        return false;
    }
    if (tested == 0) {
        fprintf(stderr, "%s: every test skipped (%u skipped: %s)\n", path.c_str(), skipped,
                why ? why : "no reason given");
        return false;
    }
    return true;
}
