#include "omm/csvreader.h"
#include "omm/ommreaders.h"

#include <string>
#include <vector>

namespace {

bool IsKeyword(std::string_view name) {
    return ommkeywords::IndexOf(name) >= 0 ||
           (name.size() > ommkeywords::kUserDefinedPrefix.size() &&
            name.substr(0, ommkeywords::kUserDefinedPrefix.size()) ==
                ommkeywords::kUserDefinedPrefix);
}

} // namespace

namespace ommreaders {

// A header row of keywords, then one set per row. Columns the table does not know are
// legal: providers add their own. An empty field leaves its keyword out, except a text
// that may be empty (OBJECT_ID for an analyst object).
void ReadCsv(std::string_view text, SOmmFile& file) {
    CPlaces places(text);
    CCsvReader reader(text);
    std::vector<SCsvField> fields;
    const auto fileError = [&](std::size_t offset, std::string words) {
        const SOmmPlace at = places.At(offset);
        file.diagnostics.push_back({EOmmSeverity::Error, "", at.line, at.column, std::move(words)});
    };
    if (!reader.Next(fields)) {
        return;
    }
    if (reader.Fault() != nullptr) {
        fileError(reader.FaultOffset(), std::string("the header row is broken: ") + reader.Fault());
        return;
    }
    struct SColumn {
        std::string name; // empty for a column the table does not know
        int index = -1;   // in the keyword table; -1 for a user-defined keyword
        bool maybeEmpty = false;
    };
    std::vector<SColumn> columns;
    for (const SCsvField& f : fields) {
        const std::string_view name = ommreaders::Trimmed(f.text, " ");
        std::string known = IsKeyword(name) ? std::string(name) : std::string();
        for (const SColumn& c : columns) {
            if (!known.empty() && c.name == known) {
                fileError(f.offset, "the header names " + known + " twice");
                known.clear();
            }
        }
        const int index = ommkeywords::IndexOf(known);
        columns.push_back(
            {known, index,
             index >= 0 && (known == "OBJECT_ID" ||
                            ommkeywords::kKeywords[index].type == ommkeywords::EType::Text)});
    }
    fields.reserve(columns.size() + 1);
    while (reader.Next(fields)) {
        SOmmSet set;
        COmmSetBuilder builder(EOmmFormat::Csv, set);
        const SOmmPlace start = places.At(reader.RowOffset());
        set.firstLine = start.line;
        set.offset = reader.RowOffset();
        set.size = reader.RowEnd() - reader.RowOffset();
        for (std::size_t k = 0; k < fields.size() && k < columns.size(); ++k) {
            const SColumn& column = columns[k];
            if (column.name.empty()) {
                continue;
            }
            const std::string_view value = Trimmed(fields[k].text, " ");
            if (value.empty() && !column.maybeEmpty) {
                continue;
            }
            const std::size_t lead =
                fields[k].text.data() == nullptr
                    ? 0
                    : static_cast<std::size_t>(value.data() - fields[k].text.data());
            const bool quoted = fields[k].offset < text.size() && text[fields[k].offset] == '"';
            const SOmmPlace at = places.At(fields[k].offset + (quoted ? 0 : lead));
            if (column.index >= 0) {
                builder.Add(column.index, value, at);
            } else {
                builder.Add(column.index, column.name, value, std::nullopt, at, {});
            }
        }
        const SOmmPlace last = places.At(reader.RowEnd() > 0 ? reader.RowEnd() - 1 : 0);
        set.lastLine = last.line;
        if (reader.Fault() != nullptr) {
            builder.Diagnose(EOmmSeverity::Error, "", places.At(reader.FaultOffset()),
                             std::string("the row is broken: ") + reader.Fault());
            builder.Cut();
        } else if (fields.size() < columns.size() && reader.RowEnd() == text.size() &&
                   text.back() != '\n') {
            // The last row, short and without its line break: the text was cut off there, and
            // the keywords it never reached are no fault of the set's.
            builder.Diagnose(EOmmSeverity::Error, "", places.At(text.size()),
                             "the text breaks off in this row: " + std::to_string(fields.size()) +
                                 " of the header's " + std::to_string(columns.size()) + " fields");
            builder.Cut();
        } else if (fields.size() != columns.size()) {
            builder.Diagnose(EOmmSeverity::Error, "", start,
                             "the row has " + std::to_string(fields.size()) +
                                 " fields, the header " + std::to_string(columns.size()));
        }
        builder.Finish(start);
        file.Keep(std::move(set));
    }
}

} // namespace ommreaders
