#pragma once

// A small tree of files that stands in for the system's own, for the memory reckoning.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>
#include <utility>

// A small tree of files in a fresh temporary folder, removed with the object: the files a system
// would show, for code that reads them under a root it is given.
class FileTree {
public:
    FileTree(std::initializer_list<std::pair<std::string, std::string>> files) {
        // A name of its own from the clock; create_directory tells whether it was free.
        for (auto tick = std::chrono::steady_clock::now().time_since_epoch().count();; ++tick) {
            root_ =
                (std::filesystem::temp_directory_path() / ("konsol-tree-" + std::to_string(tick))).string();
            if (std::filesystem::create_directory(root_)) {
                break;
            }
        }
        for (const auto& [path, content] : files) {
            const std::filesystem::path file = std::filesystem::path(root_) / path;
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << content;
        }
    }
    ~FileTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    FileTree(const FileTree&) = delete;
    FileTree& operator=(const FileTree&) = delete;

    const std::string& root() const { return root_; }

private:
    std::string root_;
};
