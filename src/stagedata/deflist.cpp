/*
 * Reads, writes or dumps inherit flags kept in a plain byte vector, as an int32 count followed by
 * that many bytes.
 */
#include "stagedata/deflist.h"

void InheritFlags(cArchive& ar, cVec<uint8_t>& flags) {
    if (ar.IsDumping()) {
        ar.ValueList("m_vecInherit", flags);
        return;
    }
    if (ar.IsWriting()) {
        int32_t n = flags.Size();
        ar.Int(nullptr, n);
        if (n > 0) ar.Raw(flags.data(), size_t(n));
        return;
    }
    int32_t n = 0;
    if (!ar.Raw(&n, 4) || n <= 0) return;
    // A count beyond the remaining bytes marks the archive bad before any resize, so the flags
    // stay unchanged.
    if (uint64_t(n) > ar.Remaining()) {
        ar.SetBad("inherit flag count " + std::to_string(n) + " runs past the end");
        return;
    }
    flags.resize(size_t(n));
    ar.Raw(flags.data(), size_t(n));
}
