/*
 * Reads a JSON OMM text, either one object or an array of objects, into sets of the file, each
 * object becoming one set built by COmmSetBuilder. CJsonReader parses with simdjson's on-demand
 * API over a padded view of the text: in place when the caller leaves enough padding, otherwise in
 * a copy. Run calls Parse, which walks the top-level value and hands each object to Set. Failed
 * turns each simdjson error into a diagnostic, except a text cut off before any set was kept,
 * which it records in m_cut. Run then rereads the whole objects before the cut from a copy closed
 * with ']', and reports the cut at the text's end.
 */
#include "omm/ommreaders.h"

#include <simdjson.h>

#include <cstring>
#include <deque>
#include <string>

namespace {

namespace od = simdjson::ondemand;

class CJsonReader {
public:
    // simdjson reads past the end of its input, so the view may stand on the caller's buffer only
    // when at least SIMDJSON_PADDING bytes follow the text there.
    CJsonReader(std::string_view text, std::size_t padding, SOmmFile& file)
        : m_text(text), m_file(file), m_places(text) {
        if (padding >= simdjson::SIMDJSON_PADDING) {
            m_padded =
                simdjson::padded_string_view(text.data(), text.size(), text.size() + padding);
        } else {
            m_copy = simdjson::padded_string(text.data(), text.size());
            m_padded = m_copy;
        }
    }

    void Run() {
        Parse();
        if (m_cut == simdjson::SUCCESS) {
            return;
        }
        // A catalog cut off midway: its whole sets are read from the text up to the last of
        // them, closed as an array, and the cut is an error at the text's end.
        if (const std::size_t whole = WholeElements(m_text); whole > 0) {
            // With m_bRereading set, Failed no longer takes an early end for a cut, so faults of
            // the reread are reported where they stand.
            m_bRereading = true;
            // The copy begins with the same bytes as the text, so offsets measured from m_padded
            // still point into m_text. Example: for [{"a":1},{"b": WholeElements gives 8, and the
            // copy reads [{"a":1}].
            m_copy = simdjson::padded_string(whole + 1);
            std::memcpy(m_copy.data(), m_text.data(), whole);
            m_copy.data()[whole] = ']';
            m_padded = m_copy;
            // m_last pointed into the buffer of the first parse; once it is reset, a fault of the
            // reread with no place of its own falls to the text's end.
            m_last = nullptr;
            Parse();
        }
        // The cut is reported whether or not any set could be reread.
        const SOmmPlace end = m_places.At(m_text.size());
        m_file.diagnostics.push_back(
            {EOmmSeverity::Error, "", end.line, end.column,
             std::string("the JSON does not parse: ") + simdjson::error_message(m_cut)});
    }

private:
    void Parse() {
        od::document& doc = m_doc;
        if (Failed(m_parser.iterate(m_padded).get(doc), nullptr)) {
            return;
        }
        od::json_type type{};
        if (Failed(doc.type().get(type), nullptr)) {
            return;
        }
        if (type == od::json_type::object) {
            od::object object;
            const char* at = Location(doc);
            if (!Failed(doc.get_object().get(object), at)) {
                // A single object is read as a catalog of one set; nothing follows it but the
                // check for trailing text.
                Set(object, at);
            }
        } else if (type == od::json_type::array) {
            od::array array;
            if (Failed(doc.get_array().get(array), nullptr)) {
                return;
            }
            for (auto element : array) {
                od::value value;
                if (Failed(element.get(value), nullptr)) {
                    return;
                }
                const char* at = Location(value);
                od::object object;
                od::json_type elementType{};
                if (Failed(value.type().get(elementType), at)) {
                    return;
                }
                // A non-object element ends the whole read: the sets before it are kept, none
                // after it is read.
                if (elementType != od::json_type::object) {
                    FileError(at, "an element of the array is not an object: each set is an "
                                  "object of keywords");
                    return;
                }
                // Set returns false when the document broke inside the object; the iterator can go
                // no further, so the loop stops.
                if (Failed(value.get_object().get(object), at) || !Set(object, at)) {
                    return;
                }
            }
        } else {
            FileError(Location(doc), "the JSON is neither an object nor an array of objects");
            return;
        }
        // Anything after the value is a fault of the document.
        const char* rest = nullptr;
        // current_location succeeds only while tokens remain, so success here means text after the
        // top-level value.
        if (doc.current_location().get(rest) == simdjson::SUCCESS) {
            FileError(rest, "the JSON goes on after its value");
        }
    }

    // The length of the text up to the end of the last whole object in its top-level array,
    // or 0 when it is no array or holds none.
    static std::size_t WholeElements(std::string_view text) {
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos || text[first] != '[') {
            return 0;
        }
        std::size_t depth = 0;
        std::size_t whole = 0;
        bool quoted = false;
        // depth counts brackets and braces alike; whole moves only when a '}' brings depth back to
        // 1, that is when an element of the top array has closed. Inside a string a backslash
        // skips the next byte, so an escaped quote does not end it.
        for (std::size_t k = first; k < text.size(); ++k) {
            const char c = text[k];
            if (quoted) {
                k += c == '\\' ? 1 : 0;
                quoted = c != '"';
            } else if (c == '"') {
                quoted = true;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (depth <= 1) {
                    return whole; // the array closes: no cut to read around
                }
                --depth;
                whole = depth == 1 && c == '}' ? k + 1 : whole;
            }
        }
        return whole;
    }

    // Returns nullptr when simdjson gives no location, as at the end of the document; Place reads
    // that as the text's end.
    template <typename T> const char* Location(T& node) {
        const char* at = nullptr;
        if (node.current_location().get(at) != simdjson::SUCCESS) {
            return nullptr;
        }
        return at;
    }

    // Pointers stand in m_padded, which holds m_text's bytes at the same offsets; an offset in the
    // padding past the text is clamped to the text's end.
    SOmmPlace Place(const char* at) {
        const std::size_t offset =
            at == nullptr ? m_text.size() : static_cast<std::size_t>(at - m_padded.data());
        return m_places.At(offset < m_text.size() ? offset : m_text.size());
    }

    void FileError(const char* at, std::string words) {
        const SOmmPlace place = Place(at);
        m_file.diagnostics.push_back(
            {EOmmSeverity::Error, "", place.line, place.column, std::move(words)});
    }

    // True for any error. A null place falls back to m_last, the last value Set read, so a fault
    // inside a set is placed near where reading stopped.
    bool Failed(simdjson::error_code error, const char* at) {
        if (error == simdjson::SUCCESS) {
            return false;
        }
        // Only an early end met before any set was kept counts as a cut, so the reread never keeps
        // a set twice.
        if ((error == simdjson::INCOMPLETE_ARRAY_OR_OBJECT || error == simdjson::UNCLOSED_STRING) &&
            !m_bRereading && m_sets == 0) {
            m_cut = error; // the text ends early: Run reads what comes before
            return true;
        }
        if (at == nullptr) {
            at = m_last;
        }
        FileError(at, std::string("the JSON does not parse: ") + simdjson::error_message(error));
        return true;
    }

    // One object: a set. False when the document broke inside it.
    bool Set(od::object& object, const char* at) {
        SOmmSet set;
        COmmSetBuilder builder(EOmmFormat::Json, set);
        // m_keys is emptied for each set; a deque keeps its earlier strings in place as new ones
        // are added, so views of earlier keys stay valid.
        m_keys.clear();
        const SOmmPlace start = Place(at);
        set.firstLine = start.line;
        set.offset = static_cast<std::size_t>(at - m_padded.data());
        simdjson::error_code broken = simdjson::SUCCESS;
        for (auto field : object) {
            std::string_view key;
            od::value value;
            // An error in the field, its key or its value stops the loop; broken keeps which error
            // it was for the diagnostic below.
            if ((broken = field.error()) != simdjson::SUCCESS ||
                (broken = field.unescaped_key().get(key)) != simdjson::SUCCESS ||
                (broken = field.value().get(value)) != simdjson::SUCCESS) {
                break;
            }
            const char* valueAt = Location(value);
            m_last = valueAt != nullptr ? valueAt : m_last;
            const int index = ommkeywords::IndexOf(key);
            // A key counts when the table knows it or when it starts with the user-defined prefix.
            const bool known =
                index >= 0 || key.substr(0, ommkeywords::kUserDefinedPrefix.size()) ==
                                  ommkeywords::kUserDefinedPrefix;
            od::json_type type{};
            if ((broken = value.type().get(type)) != simdjson::SUCCESS) {
                break;
            }
            if (!known) {
                continue; // other keys are legal: providers add their own
            }
            // The key stands in the parser's buffer, which reading the value may reuse.
            const std::string_view name =
                index >= 0 ? ommkeywords::NameOf(index) : m_keys.emplace_back(key);
            std::string_view text;
            switch (type) {
            case od::json_type::string:
                broken = value.get_string().get(text);
                break;
            case od::json_type::number:
                // A number is passed as written, not converted; raw_json_token may carry trailing
                // white space, which Trimmed removes below.
                text = value.raw_json_token();
                break;
            case od::json_type::null:
                continue; // a provider's way of leaving a keyword out
            default:
                // A boolean, object or array is reported and left out, and the loop goes on to the
                // next field.
                builder.Diagnose(EOmmSeverity::Error, name, Place(valueAt),
                                 "is neither a number nor a text");
                continue;
            }
            if (broken != simdjson::SUCCESS) {
                break;
            }
            const std::string_view trimmed = ommreaders::Trimmed(text, " \t\r\n");
            if (index >= 0) {
                builder.Add(index, trimmed, Place(valueAt));
            } else {
                builder.Add(index, name, trimmed, std::nullopt, Place(valueAt), {});
            }
        }
        // The document stands at the token after the object (or past its end).
        const char* end = broken == simdjson::SUCCESS ? Location(m_doc) : nullptr;
        // When the set broke, its end is unknown: the last line is that of the last value read,
        // and size runs to the text's end.
        const SOmmPlace last = Place(end != nullptr ? end : m_last);
        set.lastLine = last.line;
        set.size =
            (end != nullptr ? static_cast<std::size_t>(end - m_padded.data()) : m_text.size()) -
            set.offset;
        if (broken != simdjson::SUCCESS) {
            builder.Diagnose(EOmmSeverity::Error, "", last,
                             std::string("the JSON breaks off in this set: ") +
                                 simdjson::error_message(broken));
            builder.Cut();
        }
        builder.Finish(start);
        m_file.Keep(std::move(set));
        ++m_sets;
        // False makes Parse stop reading the array.
        return broken == simdjson::SUCCESS;
    }

    std::string_view m_text;
    SOmmFile& m_file;
    ommreaders::CPlaces m_places;
    simdjson::padded_string m_copy; // when the caller holds no padding
    simdjson::padded_string_view m_padded;
    od::parser m_parser;
    od::document m_doc;
    const char* m_last = nullptr;
    simdjson::error_code m_cut = simdjson::SUCCESS; // the text ended early
    bool m_bRereading = false;                      // the whole sets before the cut
    std::size_t m_sets = 0;
    std::deque<std::string> m_keys; // user-defined keys, held while their set is read
};

} // namespace

namespace ommreaders {

void ReadJson(std::string_view text, std::size_t padding, SOmmFile& file) {
    // A buffer padded by kJsonPadding therefore meets the constructor's in-place condition.
    static_assert(ommread::kJsonPadding >= simdjson::SIMDJSON_PADDING);
    CJsonReader(text, padding, file).Run();
}

} // namespace ommreaders
