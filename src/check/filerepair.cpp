#include "check/filerepair.h"

#include "check/optionnames.h"
#include "check/tlelinetext.h"
#include "rules/tlecleanup.h"
#include "rules/tlefields.h"
#include "rules/tlerealign.h"
#include "rules/tlerepair.h"

#include <cerrno>
#include <cstring>

CTleRepairer::CTleRepairer(const SRepairOptions& options) : m_options(options) {
    if (m_options.fictiveId >= 0) {
        // The dialog's own repair, so both write the same field.
        tlerepair::FormatFictiveId(m_options.fictiveId, m_szNorad);
    }
}

bool CTleRepairer::RepairLine(std::string_view raw, const SLineRef& ref, int lineNumber,
                              std::string& work, std::string& out) {
    if (!m_options.fixChecksums && m_options.fictiveId < 0 && !m_options.fixBlanks) {
        work.assign(tlelinetext::Decode(raw, m_scratch));
        out.append(raw);
        return false;
    }
    bool utf8 = false;
    const std::string_view decoded = tlelinetext::Decode(raw, m_scratch, &utf8);
    work.assign(decoded);
    if (m_options.fixBlanks) {
        // Before the checksum: a blank that ends the line is no column of it. Dashes first,
        // so that one meant as a minus reads as one and is never taken for a blank.
        tlelinetext::ApplyAsciiTwins(raw, utf8, work);
        if (const int number = tlecleanup::ElementLineNumber(work); number != 0) {
            tlecleanup::BlankHighBytes(work, number);
        }
        work.resize(tlecleanup::TrimmedLength(work));
    }

    // Columns written, as indexes from 0: the catalog field and the checksum digit.
    constexpr int kFirst = tlefields::kCatalogFirst;
    constexpr int kLast = tlefields::kCatalogLast;
    if (m_options.fictiveId >= 0) {
        tlerepair::ReplaceNoradIdAt(work, 0, m_szNorad);
    }
    // Only the repairs of the checksum write it: any other that did would make whatever it
    // changed, or left wrong, pass for what the line's maker wrote.
    const bool checksum = m_options.fixChecksums || m_options.fictiveId >= 0;
    if (checksum) {
        tlerepair::SChecksumRepair repair = tlerepair::RepairChecksum(work, lineNumber);
        if (repair.outcome == tlerepair::EChecksumRepair::Left) {
            m_notes.push_back({ref.index, "checksum not written: " + std::move(repair.reason)});
        }
    }

    // Copy the raw bytes, putting a new character only where one differs.
    bool changed = false;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < work.size(); ++i) {
        const bool written =
            (i >= static_cast<size_t>(kFirst) && i <= static_cast<size_t>(kLast)) ||
            (checksum && i == static_cast<size_t>(tlefields::kChecksumIndex)) ||
            m_options.fixBlanks;
        if (!written || (i < decoded.size() && work[i] == decoded[i])) {
            continue;
        }
        const std::size_t at = tlelinetext::ByteOffsetOfColumn(raw, utf8, i);
        out.append(raw.data() + copied, at - copied);
        out += work[i];
        copied = at + tlelinetext::CharacterBytes(raw, utf8, at);
        changed = true;
    }
    // The blanks that ended the line are left out.
    const std::size_t end = work.size() < decoded.size()
                                ? tlelinetext::ByteOffsetOfColumn(raw, utf8, work.size())
                                : raw.size();
    out.append(raw.data() + copied, end - copied);
    return changed || end != raw.size();
}

void CTleRepairer::AppendOutside(const char* data, std::size_t from, std::size_t to,
                                 std::string& out) {
    if (!m_options.fixBlanks) {
        out.append(data + from, to - from);
        return;
    }
    // Line by line: blanks at the end go; empty lines wait until a line with text follows,
    // so those that end the text are dropped (EndText).
    while (from < to) {
        const std::size_t end = tlescan::FindLineEnd(data, to, from);
        const std::size_t next = tlescan::SkipLineEnd(data, to, end);
        const std::string_view raw{data + from, end - from};
        bool utf8 = false;
        const std::string_view decoded = tlelinetext::Decode(raw, m_scratch, &utf8);
        const std::size_t kept =
            tlelinetext::ByteOffsetOfColumn(raw, utf8, tlecleanup::TrimmedLength(decoded));
        m_bAltered |= kept != raw.size();
        if (kept == 0) {
            if (next > end && !m_held.Add({data + end, next - end})) {
                m_bFailed = true;
                m_nError = errno;
            }
        } else {
            Release(out);
            out.append(raw.data(), kept);
            out.append(data + end, next - end);
        }
        from = next;
    }
}

void CTleRepairer::Release(std::string& out) {
    if (m_held.Empty()) {
        return;
    }
    if (const int error = m_held.MoveTo(out, m_flush); error != 0) {
        m_bFailed = true;
        m_nError = error == CHeldLineEnds::kFlushFailed ? 0 : error; // a flush tells its own
    }
}

void CTleRepairer::BeginText() {
    m_held.Drop();
    m_bAltered = m_bFailed = false;
    m_nError = 0;
}

void CTleRepairer::EndText() {
    m_bAltered |= !m_held.Empty();
    m_held.Drop();
}

bool CTleRepairer::AppendSkipped(const char* data, std::size_t size, std::string& out) {
    Release(out);
    out.append(data, size);
    return !m_bFailed;
}

bool CTleRepairer::Realign(const char* data, const SScanEntry& entry) {
    const std::string_view raw[2] = {{data + entry.line1.offset, entry.line1.length},
                                     {data + entry.line2.offset, entry.line2.length}};
    bool utf8[2] = {false, false};
    std::string* work[2] = {&m_work1, &m_work2};
    for (int n = 0; n < 2; ++n) {
        work[n]->assign(tlelinetext::Decode(raw[n], m_scratch, &utf8[n]));
        if (m_options.fixBlanks) {
            // The clean-up's reading of dashes and spaces comes first: a minus typed as a
            // dash is a sign the realign can place.
            tlelinetext::ApplyAsciiTwins(raw[n], utf8[n], *work[n]);
        }
    }
    // The reasons quote the lines as the user typed them, in UTF-8.
    const auto show = [&](int line, std::size_t index) {
        const std::string_view text = raw[line - 1];
        const bool wide = utf8[line - 1];
        const std::size_t at = tlelinetext::ByteOffsetOfColumn(text, wide, index);
        std::string out;
        if (wide) {
            out.assign(text.substr(at, tlelinetext::CharacterBytes(text, wide, at)));
        } else {
            tlelinetext::AppendUtf8(out, text.substr(at, 1));
        }
        return out;
    };
    tlerealign::SResult result = tlerealign::Realign(m_work1, m_work2, kOptionNames, show);
    if (result.IsRealigned()) {
        m_realigned1 = std::move(result.line1);
        m_realigned2 = std::move(result.line2);
        return true;
    }
    if (result.outcome != tlerealign::EOutcome::AlreadyValid) {
        const SLineRef& about = result.line == 2 ? entry.line2 : entry.line1;
        m_notes.push_back({about.index, "not realigned: " + std::move(result.reason)});
    }
    return false;
}

bool CTleRepairer::RepairBlock(const char* data, std::size_t size, const SScanResult& scan,
                               std::string& out, SRepairCount& count) {
    m_notes.clear();
    std::size_t copied = 0;
    for (const SScanEntry& e : scan.entries) {
        if (e.kind != EEntryKind::Set) {
            continue;
        }
        AppendOutside(data, copied, e.line1.offset, out);
        Release(out);
        const std::string_view given1{data + e.line1.offset, e.line1.length};
        const std::string_view given2{data + e.line2.offset, e.line2.length};
        if (m_options.fixBlanks) {
            // The clean-up reads each of them as '-', realigned or not.
            for (const std::string_view given : {given1, given2}) {
                bool utf8 = false;
                tlelinetext::Decode(given, m_scratch, &utf8);
                count.dashes += tlelinetext::CountDashTwins(given, utf8);
            }
        }
        const bool realigned = m_options.realign && Realign(data, e);
        const std::string_view raw1 = realigned ? std::string_view{m_realigned1} : given1;
        const std::string_view raw2 = realigned ? std::string_view{m_realigned2} : given2;
        if (realigned || m_options.fixChecksums || m_options.fictiveId >= 0 ||
            m_options.fixBlanks) {
            const bool changed1 = RepairLine(raw1, e.line1, 1, m_work1, out) || raw1 != given1;
            // The line end between the two lines stays as it was.
            const std::size_t end1 = e.line1.offset + e.line1.length;
            out.append(data + end1, e.line2.offset - end1);
            const bool changed2 = RepairLine(raw2, e.line2, 2, m_work2, out) || raw2 != given2;
            count.changedLines += (changed1 ? 1 : 0) + (changed2 ? 1 : 0);
            m_bAltered |= changed1 || changed2;
        } else {
            out.append(data + e.line1.offset, e.line2.offset + e.line2.length - e.line1.offset);
            m_work1.assign(tlelinetext::Decode({data + e.line1.offset, e.line1.length}, m_scratch));
            m_work2.assign(tlelinetext::Decode({data + e.line2.offset, e.line2.length}, m_scratch));
        }
        copied = e.line2.offset + e.line2.length;
        if (m_options.fixBlanks) {
            // Line 2's own line end, which no empty line follows.
            const std::size_t end = copied;
            copied = tlescan::SkipLineEnd(data, size, end);
            out.append(data + end, copied - end);
        }
        m_diagnosis.Diagnose(m_work1, m_work2, CTleModel::EDepth::Verdict);
        ++count.sets;
        count.valid += m_diagnosis.IsValid() ? 1 : 0;
        count.noted += m_diagnosis.IsValid() && m_diagnosis.Count() > 0 ? 1 : 0;
    }
    AppendOutside(data, copied, size, out);
    return !m_bFailed;
}
