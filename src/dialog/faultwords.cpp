/*
 * Turns a CTleModel's faults into text. List writes one line per fault with its place, severity,
 * the model's message and, from kHelp, the dialog command that mends it. Summary condenses them
 * into one line with a count. Both say once that a line of zero characters is not typed yet,
 * instead of reporting its faults; List still keeps the faults of kinds that concern both lines.
 * kHelp is looked up by the ETleFault value, so its entries must stay in that order.
 */
#include "dialog/faultwords.h"

#include "display/dialogcommands.h"

#include <iterator>

namespace faultwords {

namespace {

// The dialog's command that mends a fault of each kind, where the model's words do not name
// one already: in the order of ETleFault.
struct SHelp {
    // What is added after an error of this kind, or null for nothing.
    const char* error;
    // What is added after a note of this kind; null for most kinds.
    const char* note;
};
// Looked up by static_cast<size_t>(f.kind), so a new kind needs its entry at the matching place,
// not just one more entry.
constexpr SHelp kHelp[] = {
    {"type the characters that are missing, or delete the extra ones", nullptr}, // Length
    {"type the line's number", nullptr},                                         // LineNumber
    {"delete the zero byte", nullptr},                                           // NulByte
    {"Realign columns moves the fields back when blanks were lost or added",
     "Clean up text makes it a blank"},                                          // Blank
    {"Realign columns moves the fields back when the line is shifted", nullptr}, // Point
    {"type '-' or '+'", nullptr},                                                // Sign
    {"Check Sum writes the right digit", nullptr},                               // Checksum
    {"Fictive Norad ID gives both lines the same number", nullptr},              // Catalog
    {"type what the field wants", "Clean up text makes it a blank"},             // Field
    {nullptr, nullptr},                                                          // Shift
    {nullptr, nullptr},                                                          // Collapsed
    {nullptr, nullptr},                                                          // More
};
static_assert(std::size(kHelp) == static_cast<size_t>(ETleFault::More) + 1,
              "every fault kind has its help");

// True when the model's message already names one of the dialog's commands, so List adds no second
// hint.
bool NamesACommand(const std::string& text) {
    for (const char* command : {"Realign columns", "Check Sum", "Clean up text"}) {
        if (text.find(command) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Length, Collapsed and More faults give only the line. Other kinds add a range when last exceeds
// column (column 19, last 32 gives ", columns 19-32"), else the single column, and then the
// field's name when CTleModel::FieldAt finds a field there.
std::string Where(const STleFault& f) {
    std::string text = "line " + std::to_string(f.line);
    if (f.kind == ETleFault::Length || f.kind == ETleFault::Collapsed ||
        f.kind == ETleFault::More) {
        return text;
    }
    text += f.last > f.column
                ? ", columns " + std::to_string(f.column) + "-" + std::to_string(f.last)
                : ", column " + std::to_string(f.column);
    if (const tlefields::SField* field = CTleModel::FieldAt(f.line, f.column)) {
        text += ", ";
        text += field->name;
    }
    return text;
}

// A line of zero characters counts as not typed yet.
bool NotTypedYet(const CTleModel& model, int line) {
    return model.Length(line) == 0;
}

} // namespace

// The untyped lines come first, then each fault in the model's order.
std::string List(const CTleModel& model) {
    std::string text;
    for (int line = 1; line <= 2; ++line) {
        if (NotTypedYet(model, line)) {
            text += "line " + std::to_string(line) + ": not typed yet\n";
        }
    }
    for (const STleFault& f : model) {
        // Faults on an untyped line are dropped unless their kind concerns both lines.
        if (NotTypedYet(model, f.line) && !tlemodel::OnBothLines(f.kind)) {
            continue;
        }
        const std::string message = tlemodel::FaultMessage(f, kDialogCommands);
        text += Where(f) + ": " + tlemodel::SeverityName(f.severity) + ": " + message;
        const SHelp& help = kHelp[static_cast<size_t>(f.kind)];
        // A note takes the note hint; every other severity takes the error hint.
        const char* how = f.severity == ESeverity::Note ? help.note : help.error;
        if (how != nullptr && !NamesACommand(message)) {
            text += "; ";
            text += how;
        }
        text += '\n';
    }
    // Only when there is neither an untyped line nor a fault is the set called valid.
    return text.empty() ? "no faults: the set is VALID\n" : text;
}

// Counts only faults on typed lines, including those of both-line kinds that List would still
// show.
std::string Summary(const CTleModel& model) {
    int nFaults = 0;
    for (const STleFault& f : model) {
        nFaults += NotTypedYet(model, f.line) ? 0 : 1;
    }
    std::string text;
    for (int line = 1; line <= 2; ++line) {
        if (NotTypedYet(model, line)) {
            text +=
                (text.empty() ? "" : "; ") + ("line " + std::to_string(line)) + " not typed yet";
        }
    }
    if (nFaults > 0 || text.empty()) {
        text += (text.empty() ? "" : "; ") +
                (nFaults == 0   ? std::string("no faults")
                 : nFaults == 1 ? std::string("1 fault (F1 lists it)")
                                : std::to_string(nFaults) + " faults (F1 lists them)");
    }
    return text;
}

} // namespace faultwords
