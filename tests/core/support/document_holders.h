#pragma once
// Helpers shared by the list document tests: a set of document holders, a
// scratch folder and file access.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/document/vadodediz_document.h"

namespace kestrel::test {

// Everything a document holds, default-initialised as a new document.
struct DocumentHolders {
    VadodedizDataSource Store;
    DocumentSettings Settings;
    InsertBoxList InsertBoxes;
    UserSite Site;

    VadodedizDocumentParts Parts() { return {Store, Settings, InsertBoxes, Site}; }

    std::vector<VadodedizDataSet> Records() {
        std::vector<VadodedizDataSet> out;
        for (std::int32_t i = 0; i < Store.RecordCount(); ++i) {
            Store.ReadRecord(i);
            out.push_back(Store.DataSet);
        }
        return out;
    }

    void Add(const VadodedizDataSet& record) {
        Store.DataSet = record;
        Store.AddRecord();
        Store.WriteRecord(Store.CurrentIndex());
    }
};

// A folder of its own under the system's temporary folder, removed at the end.
class ScratchDir final {
public:
    explicit ScratchDir(const std::string& name) {
        m_path = std::filesystem::temp_directory_path() /
                 ("kestrel_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace kestrel::test
