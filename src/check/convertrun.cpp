#include "check/convertrun.h"

#include "check/checkrun.h"
#include "check/ommtext.h"
#include "check/tlelinetext.h"
#include "check/tlereport.h"
#include "check/tlescanner.h"
#include "elements/elementtext.h"
#include "elements/ommwriter.h"
#include "elements/tleconversion.h"
#include "elements/tlewriter.h"
#include "omm/ommread.h"
#include "orbit/orbitsummary.h"
#include "rules/tleelements.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kFlushBytes = std::size_t{1} << 20;

EOmmEncoding EncodingOf(SConvertOptions::ETarget target) {
    switch (target) {
    case SConvertOptions::ETarget::Xml:
        return EOmmEncoding::Xml;
    case SConvertOptions::ETarget::Json:
        return EOmmEncoding::Json;
    case SConvertOptions::ETarget::Csv:
        return EOmmEncoding::Csv;
    default:
        return EOmmEncoding::Kvn;
    }
}

// "2026-12-17T18:20:55": the creation date of the messages, to the second.
std::string CreationDate(long long microseconds) {
    const std::string iso = orbitsummary::IsoTime(microseconds);
    return iso.substr(0, iso.find('.'));
}

// Reads a whole input; false with errno on a failed read or one larger than an OMM reader
// takes (a conversion holds its input whole).
bool ReadAll(int fd, std::string& text) {
    text.clear();
    // A file's size is known: it is read into room for it and the JSON reader's padding.
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<std::uint64_t>(st.st_size) <= ommread::kMaxTextBytes) {
        ommtext::Reserve(text, static_cast<std::size_t>(st.st_size));
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > ommread::kMaxTextBytes) {
            errno = EFBIG;
            return false;
        }
    }
}

class CConvert {
public:
    CConvert(const SConvertOptions& options, std::FILE* out, std::FILE* err)
        : m_options(options), m_out(out), m_err(err),
          m_report(CTleReport::EFormat::Text, false, false, false, options.source),
          m_omm(EncodingOf(options.target),
                SOmmHeader{CreationDate(options.nowMicroseconds), "ORVANTA"}) {}

    int Run();

private:
    void Error(const std::string& name, const std::string& cause) {
        std::fprintf(m_err, "orvanta-check: %s: %s\n", name.c_str(), cause.c_str());
        m_bError = true;
    }
    void File(const std::string& path);
    void Tle(const std::string& name, const std::string& text);
    // False when the text itself has an error (a document that does not parse).
    bool Omm(const std::string& name, const std::string& text, EOmmFormat format);
    void Diagnostic(const std::string& name, const SOmmDiagnostic& d);
    // One set read from its source, at its line: written, or refused with the reason.
    void Set(const std::string& name, std::uint64_t line, const SElements& elements);
    bool Flush() {
        if (!m_text.empty() &&
            std::fwrite(m_text.data(), 1, m_text.size(), m_out) != m_text.size()) {
            Error("<stdout>", std::string("cannot write: ") + std::strerror(errno));
            m_text.clear();
            return false;
        }
        m_text.clear();
        return true;
    }

    const SConvertOptions& m_options;
    std::FILE* m_out;
    std::FILE* m_err;
    CTleReport m_report;
    CTleScanner m_scanner;
    COmmWriter m_omm;
    tlewriter::STle m_tle;
    SElements m_elements; // the last set written as a TLE, its room kept for the next
    std::string m_text;
    std::uint64_t m_nRead = 0;
    std::uint64_t m_nWritten = 0;
    std::uint64_t m_nNoted = 0;
    std::uint64_t m_nOutside = 0;
    bool m_bError = false;
};

void CConvert::Set(const std::string& name, std::uint64_t line, const SElements& elements) {
    ++m_nRead;
    if (m_options.target != SConvertOptions::ETarget::Tle) {
        if (!m_omm.Add(elements, m_text)) {
            std::fprintf(m_err,
                         "%s:%llu: error: OBJECT_NAME of %zu characters makes a longer line "
                         "than KVN allows (254): not converted\n",
                         name.c_str(), static_cast<unsigned long long>(line),
                         elements.strName.size());
            return;
        }
        ++m_nWritten;
        return;
    }
    tlewriter::STle& tle = m_tle;
    tlewriter::SOptions options;
    options.nFictiveId = m_options.fictiveId;
    const auto where = [&] { return name + ":" + std::to_string(line) + ": "; };
    if (!tlewriter::Write(elements, options, tle)) {
        std::string words = tle.strError + ": not converted";
        if (tle.refusal == tlewriter::ERefusal::CatalogTooLarge) {
            words += "; --fictive-id N writes it as 98000 + N";
        }
        std::fprintf(m_err, "%serror: %s\n", where().c_str(),
                     tlelinetext::EscapeControls(words).c_str());
        return;
    }
    tlewriter::AppendText(tle, m_text);
    ++m_nWritten;
    if (tle.notes.empty() && tle.roundings.empty()) {
        return;
    }
    ++m_nNoted;
    if (m_options.quiet) {
        return; // nor is the shift the rounding makes worked out
    }
    for (const std::string& note : tle.notes) {
        std::fprintf(m_err, "%snote: %s\n", where().c_str(),
                     tlelinetext::EscapeControls(note).c_str());
    }
    const std::string rounding = tleconversion::RoundingWords(tle, elements);
    if (!rounding.empty()) {
        std::fprintf(m_err, "%snote: %s\n", where().c_str(),
                     tlelinetext::EscapeControls(rounding).c_str());
    }
}

// The sets of a TLE text: each valid one converted, each other one diagnosed as the check
// does and left out.
void CConvert::Tle(const std::string& name, const std::string& text) {
    SScanResult result;
    m_scanner.Scan(text.data(), text.size(), CTleScanner::EKeep::All, result);
    // Element lines without their partner, and lines too long to be any, are faults as in
    // the check; other text is not.
    m_nOutside += result.orphans + result.tooLong;
    for (const SScanEntry& entry : result.entries) {
        if (entry.kind != EEntryKind::Set) {
            continue;
        }
        if (!entry.valid) {
            ++m_nRead;
            continue;
        }
        // The scan gave the verdict: only the lines' text is wanted.
        m_scanner.DecodeLines(text.data(), entry);
        if (!tleelements::Read(m_scanner.Line1(), m_scanner.Line2(), m_elements)) {
            ++m_nRead;
            continue;
        }
        m_elements.strName.clear();
        if (entry.hasName) {
            m_elements.strName.assign(text.data() + entry.name.offset, entry.name.length);
        }
        Set(name, 1 + (entry.hasName ? entry.name.index : entry.line1.index), m_elements);
        if (m_text.size() > kFlushBytes && !Flush()) {
            return;
        }
    }
    // What is not converted, and the notes of what is, in the check's words.
    std::erase_if(result.entries, [](const SScanEntry& e) {
        return e.kind == EEntryKind::Set && e.valid && !e.noted;
    });
    std::string report;
    m_report.AddBlock(report, name, text.data(), 1, result, m_scanner);
    if (!report.empty()) {
        std::fputs(report.c_str(), m_err);
    }
}

void CConvert::Diagnostic(const std::string& name, const SOmmDiagnostic& d) {
    std::string where = name + ":" + std::to_string(d.line);
    if (d.column > 0) {
        where += ":" + std::to_string(d.column);
    }
    std::string words = d.keyword.empty() ? d.message : d.keyword + " " + d.message;
    std::fprintf(m_err, "%s: %s: %s\n", where.c_str(), ommread::SeverityName(d.severity),
                 tlelinetext::EscapeControls(words).c_str());
}

// The sets of an OMM text: each without errors converted, each other one diagnosed and left
// out. Notes and warnings on a set that is read are the check's business, not repeated here.
bool CConvert::Omm(const std::string& name, const std::string& text, EOmmFormat format) {
    // Each set as it is read; after a failed write the rest are only read.
    bool written = true;
    std::size_t faultsShown = 0; // of the file's own, each where the reading found it
    const auto fileFaults = [&](const SOmmFile& file) {
        for (; faultsShown < file.diagnostics.size(); ++faultsShown) {
            const SOmmDiagnostic& d = file.diagnostics[faultsShown];
            if (d.severity == EOmmSeverity::Error) {
                ++m_nOutside;
                Diagnostic(name, d);
            }
        }
    };
    const SOmmFile file = ommread::Read(
        text, name, format,
        [&](SOmmSet& set, const SOmmFile& sofar) {
            fileFaults(sofar);
            if (!written) {
                return;
            }
            if (set.HasErrors()) {
                ++m_nRead;
                for (const SOmmDiagnostic& d : set.diagnostics) {
                    if (d.severity == EOmmSeverity::Error) {
                        Diagnostic(name, d);
                    }
                }
                return;
            }
            Set(name, set.firstLine, set.elements);
            written = m_text.size() <= kFlushBytes || Flush();
        },
        text.capacity() - text.size());
    fileFaults(file);
    return std::none_of(file.diagnostics.begin(), file.diagnostics.end(),
                        [](const SOmmDiagnostic& d) { return d.severity == EOmmSeverity::Error; });
}

void CConvert::File(const std::string& path) {
    const bool isStdin = path == "-";
    const std::string name = isStdin ? "<stdin>" : tlelinetext::EscapeName(path);
    const int fd = isStdin ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Error(name, std::string("cannot open: ") + std::strerror(errno));
        return;
    }
    std::string text;
    const bool read = ReadAll(fd, text);
    const int error = errno;
    if (!isStdin) {
        close(fd);
    }
    if (!read) {
        Error(name, std::string("cannot read: ") + std::strerror(error));
        return;
    }
    if (text.compare(0, tlelinetext::kBom.size(), tlelinetext::kBom) == 0) {
        text.erase(0, tlelinetext::kBom.size());
    }
    const std::uint64_t before = m_nRead;
    bool parsed = true; // an OMM text's own error says why no set was found
    if (const std::optional<EOmmFormat> format = ommread::Detect(text)) {
        text.reserve(text.size() + ommread::kJsonPadding);
        parsed = Omm(name, text, *format);
    } else {
        Tle(name, text);
    }
    if (m_nRead == before && parsed) {
        std::fprintf(m_err, "%s: error: no set found\n", name.c_str());
        ++m_nOutside;
    }
}

int CConvert::Run() {
    std::vector<std::string> files = m_options.files;
    if (files.empty()) {
        files.emplace_back("-");
    }
    for (const std::string& path : files) {
        File(path);
        if (m_bError && !Flush()) {
            break;
        }
    }
    if (m_options.target != SConvertOptions::ETarget::Tle) {
        m_omm.End(m_text);
    }
    Flush();
    if (std::fflush(m_out) != 0) {
        Error("<stdout>", std::string("cannot write: ") + std::strerror(errno));
    }
    const std::uint64_t refused = m_nRead - m_nWritten;
    std::fprintf(m_err, "orvanta-check: %llu %s read, %llu converted to %s, %llu not converted",
                 static_cast<unsigned long long>(m_nRead), m_nRead == 1 ? "set" : "sets",
                 static_cast<unsigned long long>(m_nWritten),
                 convertrun::TargetName(m_options.target),
                 static_cast<unsigned long long>(refused));
    if (m_nNoted > 0) {
        std::fprintf(m_err, ", %llu with notes", static_cast<unsigned long long>(m_nNoted));
    }
    std::fputc('\n', m_err);
    if (m_bError) {
        return kExitError;
    }
    return refused > 0 || m_nOutside > 0 || (m_options.strict && m_nNoted > 0) ? kExitInvalid
                                                                               : kExitValid;
}

} // namespace

namespace convertrun {

const char* TargetName(SConvertOptions::ETarget target) {
    switch (target) {
    case SConvertOptions::ETarget::Tle:
        return "tle";
    case SConvertOptions::ETarget::Kvn:
        return "kvn";
    case SConvertOptions::ETarget::Xml:
        return "xml";
    case SConvertOptions::ETarget::Json:
        return "json";
    case SConvertOptions::ETarget::Csv:
        return "csv";
    }
    return "tle";
}

} // namespace convertrun

int RunConvert(const SConvertOptions& options, std::FILE* out, std::FILE* err) {
    CConvert run(options, out, err);
    return run.Run();
}
