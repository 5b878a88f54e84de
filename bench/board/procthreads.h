#pragma once

#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/types.h>

// True once a thread of the process has a name starting with `prefix`
// (SDL's audio thread runs while its device is open, PulseAudio's hot-plug
// thread once its client is connected).
inline bool hasThread(pid_t pid, const char *prefix)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (dirent *e = readdir(dir)) {
        std::ifstream comm(tasks + "/" + e->d_name + "/comm");
        std::string line;
        if (std::getline(comm, line) && line.rfind(prefix, 0) == 0)
            found = true;
    }
    closedir(dir);
    return found;
}
