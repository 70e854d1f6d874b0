#pragma once

#include "omm/ommkeywords.h"
#include "omm/ommread.h"

#include <array>
#include <optional>
#include <string_view>

// A place in the text: line and column from 1.
struct SOmmPlace {
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

// One set as its reader finds its keywords: each value is checked against the keyword
// table as it comes, and Finish checks what the set as a whole must have. The four readers
// share it; only their tokenizers differ.
class COmmSetBuilder {
public:
    COmmSetBuilder(EOmmFormat format, SOmmSet& set);

    // A keyword of the table (or a user-defined one) with its value, trimmed, and the unit
    // written with it (none: not given). Returns the keyword's index in the table, or -1.
    int Add(std::string_view keyword, std::string_view value, std::optional<std::string_view> unit,
            SOmmPlace valuePlace, SOmmPlace unitPlace);
    // The same for a keyword its reader has looked up already (index: IndexOf(keyword)).
    int Add(int index, std::string_view keyword, std::string_view value,
            std::optional<std::string_view> unit, SOmmPlace valuePlace, SOmmPlace unitPlace);
    // The same for a keyword of the table with no unit written: the readers of catalogs
    // call it for every value, with arguments that go in registers.
    void Add(int index, std::string_view value, SOmmPlace valuePlace) {
        if (First(index, value, valuePlace)) {
            Value(index, value, valuePlace);
        }
    }
    // Whether the set has the keyword (by its index in the table) already.
    bool Has(int index) const { return m_places[static_cast<std::size_t>(index)].line != 0; }

    // The rules of the whole set: mandatory keywords, the theory's keywords, defaults.
    // `where` is the place a missing keyword is reported at.
    void Finish(SOmmPlace where);
    // The text broke off inside the set (its reader said where): what it lacks is no fault
    // of its own, so Finish asks nothing of the whole set.
    void Cut() { m_bCut = true; }

    void Diagnose(EOmmSeverity severity, std::string_view keyword, SOmmPlace place,
                  std::string message);

private:
    // Notes the keyword as given (and keeps its text where the elements do not hold it);
    // false when it was given before, which it says.
    bool First(int index, std::string_view value, SOmmPlace place);
    void Value(int index, std::string_view value, SOmmPlace place);
    bool Version(int index, std::string_view value, SOmmPlace place);

    // What a value's diagnostic says, made apart from the values that need none.
    enum class EWords {
        Empty,
        EmptyAnalystObject,
        EmptyAsProvidersWrite,
        NotAVersion,
        OtherVersion,
        NotATime,
        NotOnTheCalendar,
        DigitsDropped,
        NotADesignator,
        NotAClassification,
        NotAnInteger,
        NotANumber,
        BeyondADouble,
        BarePoint,
        OutOfRange,
    };
    [[gnu::cold, gnu::noinline]] void Say(EWords words, int index, std::string_view value,
                                          SOmmPlace place, double number = 0);
    [[gnu::cold, gnu::noinline]] void Twice(int index, SOmmPlace place);
    void Store(int index, double number, std::int64_t integer, std::string_view text);
    bool Missing(int index, SOmmPlace where, bool providerMay);

    EOmmFormat m_format;
    SOmmSet& m_set;
    std::array<SOmmPlace, ommkeywords::kKeywordCount> m_places{};
    std::array<bool, ommkeywords::kKeywordCount> m_good{}; // given and read
    bool m_bCut = false;
};
