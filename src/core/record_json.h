// Dumps records as JSON: member names as keys, nested records as objects, lists as arrays,
// strings converted to UTF-8.
#pragma once
#include <nlohmann/json.hpp>

#include "core/record.h"

// Dumping at g_nDataVersion moves no file bytes. Each Begin pushes the container that Put placed,
// each End pops it, and the whole result is left in root.
class cJsonArchive : public cArchive {
public:
    cJsonArchive() : cArchive(DUMP, g_nDataVersion) {}
    nlohmann::ordered_json root = nlohmann::ordered_json::object();

    void BeginObject(const char* pszName) override { Push(pszName, nlohmann::ordered_json::object()); }
    void EndObject() override { Pop(); }
    void BeginArray(const char* pszName) override { Push(pszName, nlohmann::ordered_json::array()); }
    void EndArray() override { Pop(); }
    void DumpNull(const char* pszName) override { Put(pszName, nullptr); }
    void DumpNumber(const char* pszName, const void* p, int nSize, eFieldKind kind) override;
    void DumpString(const char* pszName, const std::string& s) override;

protected:
    // The window is empty, so every Raw with bytes lands here and succeeds without touching p.
    bool RawMore(void*, size_t) override { return true; }

private:
    // Only Top() is added to, so a parent never grows while one of its children is open.
    std::vector<nlohmann::ordered_json*> m_stack;
    nlohmann::ordered_json& Top() { return m_stack.empty() ? root : *m_stack.back(); }
    nlohmann::ordered_json* Put(const char* pszName, nlohmann::ordered_json v);
    void Push(const char* pszName, nlohmann::ordered_json v) { m_stack.push_back(Put(pszName, std::move(v))); }
    // An unmatched End leaves root as the top.
    void Pop() {
        if (!m_stack.empty()) m_stack.pop_back();
    }
};

// The record as a JSON object.
nlohmann::ordered_json DumpRecord(cFileData& rec);
