#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>
#include <utility>

#include <stdlib.h>

// A small tree of files in a fresh temporary folder, removed with the object: the files a system
// would show, for code that reads them under a root it is given.
class FileTree {
public:
    FileTree(std::initializer_list<std::pair<std::string, std::string>> files) {
        std::string folder = (std::filesystem::temp_directory_path() / "konsol-tree-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) {
            throw std::filesystem::filesystem_error("cannot make a temporary folder", std::error_code());
        }
        root_ = folder;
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
