/*
 * Tests the OMM reader against example files and hand-built texts in KVN, XML, JSON and CSV. Most
 * tests read a text with ommread::Read, then compare the sets' elements and the diagnostics at
 * file and set level with what each case expects. Listed flattens every diagnostic into one text,
 * so a failing expectation prints all the reader found. Streaming through a callback is checked
 * against a whole read. The lower pieces are also tested directly: ommread::Detect for the
 * encoding, ommvalue::ReadEpoch against the calendar's day counts, and CCsvReader for splitting
 * fields.
 */
#include "elements/calendar.h"
#include "omm/csvreader.h"
#include "omm/ommread.h"
#include "omm/ommvalue.h"

#include "readfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Folder of the test data: every file is read as kData + "/" + its relative path, so cases give
// paths relative to it, such as "ccsds/omm_g9.kvn".
const std::string kData = ORVANTA_OMM_DATA;

// Counts the diagnostics of one severity. The tests assert how many notes, warnings or errors
// there are, not their order, so a reader that reorders its findings still passes.
int Count(const std::vector<SOmmDiagnostic>& diagnostics, EOmmSeverity severity) {
    int n = 0;
    for (const SOmmDiagnostic& d : diagnostics) {
        n += d.severity == severity ? 1 : 0;
    }
    return n;
}

// Only used in failure messages and in CsvRowsAndTheirFaults, which searches it. The file's own
// diagnostics come first, then each set's. With an empty keyword the ": " and the " " meet, which
// gives the two blanks in "4:1: error:  the row has...".
std::string Listed(const SOmmFile& file) {
    std::string text;
    const auto add = [&text](const SOmmDiagnostic& d) {
        text += std::to_string(d.line) + ":" + std::to_string(d.column) + ": " +
                ommread::SeverityName(d.severity) + ": " + d.keyword + " " + d.message + "\n";
    };
    for (const SOmmDiagnostic& d : file.diagnostics) {
        add(d);
    }
    for (const SOmmSet& s : file.sets) {
        for (const SOmmDiagnostic& d : ommread::Diagnostics(s)) {
            add(d);
        }
    }
    return text;
}

// The standard's own examples read whole, without a fault; the NDM's other messages are
// skipped with a note each.
TEST(OmmRead, TheStandardsExamplesReadWithoutFault) {
    // One example file: its encoding, the sets it must give, and the notes expected at file level.
    // Errors are expected to be zero everywhere.
    struct SCase {
        const char* file;
        EOmmFormat format;
        std::size_t sets;
        int notes;
    };
    // The two NDM files differ. g21 holds three OMM sets with no note. g22 holds one set, and its
    // three notes are the other messages it carries, one note each.
    const SCase cases[] = {
        {"ccsds/omm_g7.kvn", EOmmFormat::Kvn, 1, 0},  {"ccsds/omm_g8.kvn", EOmmFormat::Kvn, 1, 0},
        {"ccsds/omm_g9.kvn", EOmmFormat::Kvn, 1, 0},  {"ccsds/omm_g10.xml", EOmmFormat::Xml, 1, 0},
        {"ccsds/ndm_g21.xml", EOmmFormat::Xml, 3, 0}, {"ccsds/ndm_g22.xml", EOmmFormat::Xml, 1, 3},
    };
    for (const SCase& c : cases) {
        const SOmmFile file = ommread::Read(ReadFile(kData + "/" + c.file), c.file);
        SCOPED_TRACE(c.file);
        EXPECT_EQ(file.format, c.format);
        // ASSERT rather than EXPECT: a wrong set count ends the whole test, not just this case, so
        // the loop below never walks sets that are not there.
        ASSERT_EQ(file.sets.size(), c.sets) << Listed(file);
        EXPECT_EQ(Count(file.diagnostics, EOmmSeverity::Note), c.notes) << Listed(file);
        EXPECT_EQ(Count(file.diagnostics, EOmmSeverity::Error), 0) << Listed(file);
        for (const SOmmSet& s : file.sets) {
            // Notes are allowed at file level only; a set of the standard's own must carry no
            // diagnostic at all, not even a note.
            EXPECT_TRUE(s.diagnostics.empty()) << Listed(file);
        }
    }
    // GOES 9 as the examples give it: a day-of-year epoch with four decimals.
    const SOmmFile goes = ommread::Read(ReadFile(kData + "/ccsds/omm_g9.kvn"), "g9");
    // The epoch keeps its fraction as digits and a digit count (4264 and 4, that is .4264 s), so
    // it compares exactly. Day 64 of leap 2020 is 31 + 29 + 4, March 4. The second of day 10:34:41
    // is 36000 + 2040 + 41 = 38081.
    const SElements& e = goes.sets.at(0).elements;
    EXPECT_EQ(e.nCatalogNumber, 23581);
    EXPECT_EQ(e.strName, "GOES 9");
    EXPECT_EQ(e.strDesignator, "1995-025A");
    EXPECT_EQ(e.nElementSetNumber, 925);
    EXPECT_EQ(e.nRevolutionNumber, 4316);
    EXPECT_EQ(e.epoch.nYear, 2020);
    EXPECT_EQ(e.epoch.nDayOfYear, 64);
    EXPECT_EQ(e.epoch.nSecondOfDay, 10 * 3600 + 34 * 60 + 41);
    EXPECT_EQ(e.epoch.nFraction, 4264);
    EXPECT_EQ(e.epoch.nFractionDigits, 4);
    // Exact equality of doubles: the reader must parse each decimal text to the same double the
    // literal gives, so any rounding on the way would show here.
    EXPECT_EQ(e.dMeanMotion, 1.00273272);
    EXPECT_EQ(e.dEccentricity, 0.0005013);
    EXPECT_EQ(e.dInclination, 3.0539);
    EXPECT_EQ(e.dRaan, 81.7939);
    EXPECT_EQ(e.dArgPerigee, 249.2363);
    EXPECT_EQ(e.dMeanAnomaly, 150.1602);
    EXPECT_EQ(e.dBstar, 0.0001);
    EXPECT_EQ(e.dMeanMotionDot, -0.00000113);
    EXPECT_EQ(e.dMeanMotionDDot, 0.0);
    // Keywords that SElements has no field for stay in the set as text and are reached with Find,
    // with the value as written.
    EXPECT_EQ(goes.sets[0].Find("USER_DEFINED_EARTH_MODEL")->text, "WGS-84");
    EXPECT_EQ(goes.sets[0].Find("GM")->text, "398600.8");
}

// Handed over as they are read, the sets are those a whole read gives, each with the
// file's faults found before it; a set keeps as text only what its elements do not hold.
TEST(OmmRead, SetsHandedOverAsReadAreThoseOfAWholeRead) {
    const std::string kvn = ReadFile(kData + "/ccsds/omm_g9.kvn");
    // Texts that give several sets or faults between them: a two-row CSV, a JSON array whose third
    // item is no object, and the g9 KVN with a stray line after its version. The substr drops the
    // file's first line so the version is not given twice.
    const std::string texts[] = {
        ReadFile(kData + "/ccsds/ndm_g21.xml"),
        ReadFile(kData + "/sample_omm.csv"),
        "NORAD_CAT_ID,OBJECT_NAME\n1,A\n2,B\n",
        "[{\"NORAD_CAT_ID\": 1}, {\"NORAD_CAT_ID\": 2}, 7]",
        "CCSDS_OMM_VERS = 3.0\nstray line\n" + kvn.substr(kvn.find('\n') + 1),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        const SOmmFile whole = ommread::Read(text, "whole");
        std::vector<std::uint64_t> lines;
        std::vector<std::size_t> faultsBefore;
        std::string faults;
        // The streamed read gets the format that Detect finds; the dereference requires Detect to
        // recognise each text above. The callback receives each set when it is finished, together
        // with the file read so far.
        const SOmmFile streamed = ommread::Read(
            text, "streamed", *ommread::Detect(text), [&](SOmmSet& set, const SOmmFile& sofar) {
                lines.push_back(set.firstLine);
                faultsBefore.push_back(sofar.diagnostics.size());
                for (const SOmmDiagnostic& d : set.diagnostics) {
                    faults += d.keyword + " " + d.message + "\n";
                }
            });
        // Sets handed to the callback are not kept in the result, so a streamed read holds no more
        // than one set at a time.
        EXPECT_TRUE(streamed.sets.empty());
        ASSERT_EQ(lines.size(), whole.sets.size());
        std::string wholeFaults;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k], whole.sets[k].firstLine);
            std::size_t before = 0;
            // The file faults that lie before a set's first line in a whole read are exactly those
            // the streamed read had reported when it handed that set over.
            while (before < whole.diagnostics.size() &&
                   whole.diagnostics[before].line < whole.sets[k].firstLine) {
                ++before;
            }
            EXPECT_EQ(faultsBefore[k], before);
            for (const SOmmDiagnostic& d : whole.sets[k].diagnostics) {
                wholeFaults += d.keyword + " " + d.message + "\n";
            }
        }
        EXPECT_EQ(faults, wholeFaults);
        EXPECT_EQ(streamed.diagnostics.size(), whole.diagnostics.size());
    }
    const SOmmSet goes = ommread::Read(kvn, "g9").sets.at(0);
    // Has and Find differ. OBJECT_NAME was given, so Has is true, but its value went into the
    // elements and is not kept as text. CENTER_NAME has no field, so Find returns its text.
    EXPECT_TRUE(goes.Has("OBJECT_NAME"));
    EXPECT_EQ(goes.Find("OBJECT_NAME"), nullptr); // in the elements
    EXPECT_FALSE(goes.Has("BTERM"));
    EXPECT_EQ(goes.Find("CENTER_NAME")->text, "EARTH");
}

// The provider samples read, each habit with a note and no error: a bare point, no
// header and no constant metadata (CSV), https in the schema-instance namespace and an
// empty header (XML).
TEST(OmmRead, ProviderSamplesReadWithANoteForEachHabit) {
    // Each sample holds one set with no error and no warning; its habits show up only as notes.
    for (const char* name : {"sample_omm.csv", "sample_omm.xml"}) {
        SCOPED_TRACE(name);
        const SOmmFile file = ommread::Read(ReadFile(kData + "/" + name), name);
        ASSERT_EQ(file.sets.size(), 1u);
        const SOmmSet& s = file.sets[0];
        EXPECT_FALSE(s.HasErrors()) << Listed(file);
        EXPECT_EQ(Count(s.diagnostics, EOmmSeverity::Warning), 0) << Listed(file);
        std::string noted;
        for (const SOmmDiagnostic& d : ommread::Diagnostics(s)) {
            noted += d.keyword + ";";
        }
        // File-level diagnostics count as "file;". Each one must name https, the only file-level
        // habit either sample has.
        for (const SOmmDiagnostic& d : file.diagnostics) {
            noted += "file;";
            EXPECT_NE(d.message.find("https"), std::string::npos);
        }
        // For CSV, two notes with empty keywords follow ECCENTRICITY and BSTAR, giving the two ';'
        // with nothing before them. For XML, the empty header adds notes on CREATION_DATE and
        // ORIGINATOR, and one file note follows.
        EXPECT_EQ(noted, file.format == EOmmFormat::Csv
                             ? "ECCENTRICITY;BSTAR;;;"
                             : "CREATION_DATE;ORIGINATOR;ECCENTRICITY;BSTAR;file;");
        EXPECT_EQ(s.elements.nCatalogNumber, 5);
        EXPECT_EQ(s.elements.dEccentricity, 0.1845686);
        EXPECT_EQ(s.elements.dBstar, -0.22483e-4);
        EXPECT_EQ(s.elements.dMeanMotionDot, -1.6e-7);
        // Both encodings must give the same instant; comparing one microsecond count checks date,
        // time and fraction together.
        EXPECT_EQ(elements::Microseconds(s.elements.epoch), 1602564768472320);
    }
}

// One set in every encoding gives one record.
TEST(OmmRead, EveryEncodingGivesTheSameRecord) {
    // The KVN form: full header and metadata, units in brackets, and an epoch ending in 'Z'.
    const std::string kvn = "CCSDS_OMM_VERS = 3.0\n"
                            "CREATION_DATE = 2026-07-12T00:00:00\n"
                            "ORIGINATOR = TEST\n"
                            "OBJECT_NAME = NEW ONE\n"
                            "OBJECT_ID = 2026-150C\n"
                            "CENTER_NAME = EARTH\n"
                            "REF_FRAME = TEME\n"
                            "TIME_SYSTEM = UTC\n"
                            "MEAN_ELEMENT_THEORY = SGP4\n"
                            "EPOCH = 2026-07-12T06:07:08.123456Z\n"
                            "MEAN_MOTION = 15.12345678 [rev/day]\n"
                            "ECCENTRICITY = 0.0001234\n"
                            "INCLINATION = 53.0512 [deg]\n"
                            "RA_OF_ASC_NODE = 101.5 [deg]\n"
                            "ARG_OF_PERICENTER = 92.25 [deg]\n"
                            "MEAN_ANOMALY = 267.875 [deg]\n"
                            "EPHEMERIS_TYPE = 0\n"
                            "CLASSIFICATION_TYPE = U\n"
                            "NORAD_CAT_ID = 100123\n"
                            "ELEMENT_SET_NO = 999\n"
                            "REV_AT_EPOCH = 1234\n"
                            "BSTAR = 0.00012345 [1/ER]\n"
                            "MEAN_MOTION_DOT = 0.00001234 [rev/day**2]\n"
                            "MEAN_MOTION_DDOT = 0 [rev/day**3]\n";
    // The XML form writes the epoch as day of year: 2026 is not leap, so Jan to Jun give 31 + 28 +
    // 31 + 30 + 31 + 30 = 181 days, plus 12 makes day 193, July 12. BSTAR and MEAN_MOTION_DOT are
    // in exponent notation here.
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<ndm xmlns=\"urn:ccsds:schema:ndmxml\"><omm "
        "id=\"CCSDS_OMM_VERS\" version=\"3.0\"><header><CREATION_DATE>2026-07-12T00:00:00</"
        "CREATION_DATE><ORIGINATOR>TEST</ORIGINATOR></header><body><segment><metadata><OBJECT_"
        "NAME>NEW ONE</OBJECT_NAME><OBJECT_ID>2026-150C</OBJECT_ID><CENTER_NAME>EARTH</"
        "CENTER_NAME><REF_FRAME>TEME</REF_FRAME><TIME_SYSTEM>UTC</"
        "TIME_SYSTEM><MEAN_ELEMENT_THEORY>SGP4</MEAN_ELEMENT_THEORY></metadata><data><meanElements>"
        "<EPOCH>2026-193T06:07:08.123456</EPOCH><MEAN_MOTION "
        "units=\"rev/day\">15.12345678</MEAN_MOTION><ECCENTRICITY>0.0001234</"
        "ECCENTRICITY><INCLINATION>53.0512</INCLINATION><RA_OF_ASC_NODE>101.5</"
        "RA_OF_ASC_NODE><ARG_OF_PERICENTER>92.25</ARG_OF_PERICENTER><MEAN_ANOMALY>267.875</"
        "MEAN_ANOMALY></meanElements><tleParameters><NORAD_CAT_ID>100123</"
        "NORAD_CAT_ID><ELEMENT_SET_NO>999</ELEMENT_SET_NO><REV_AT_EPOCH>1234</"
        "REV_AT_EPOCH><BSTAR>1.2345e-4</BSTAR><MEAN_MOTION_DOT>1.234E-5</"
        "MEAN_MOTION_DOT><MEAN_MOTION_DDOT>0.0</MEAN_MOTION_DDOT></tleParameters></data></"
        "segment></body></omm></ndm>\n";
    // JSON with numbers as numbers, in an array, without header or metadata keywords.
    const std::string jsonNumbers =
        "[{\"OBJECT_NAME\":\"NEW ONE\",\"OBJECT_ID\":\"2026-150C\",\"EPOCH\":\"2026-07-12T06:"
        "07:08.123456\",\"MEAN_MOTION\":15.12345678,\"ECCENTRICITY\":0.0001234,\"INCLINATION\":"
        "53.0512,\"RA_OF_ASC_NODE\":101.5,\"ARG_OF_PERICENTER\":92.25,\"MEAN_ANOMALY\":267.875,"
        "\"EPHEMERIS_TYPE\":0,\"CLASSIFICATION_TYPE\":\"U\",\"NORAD_CAT_ID\":100123,\"ELEMENT_SET_"
        "NO\":999,\"REV_AT_EPOCH\":1234,\"BSTAR\":0.00012345,\"MEAN_MOTION_DOT\":1.234e-5,"
        "\"MEAN_MOTION_DDOT\":0}]";
    // JSON as a lone object with every value quoted, plus keys that are no OMM keyword (a null
    // DECAY_DATE, a TLE_LINE1). The reader must not warn about any of them.
    const std::string jsonTexts =
        "{\"CCSDS_OMM_VERS\":\"3.0\",\"CREATION_DATE\":\"2026-07-12T00:00:00\",\"ORIGINATOR\":"
        "\"TEST\",\"OBJECT_NAME\":\"NEW ONE\",\"OBJECT_ID\":\"2026-150C\",\"CENTER_NAME\":"
        "\"EARTH\",\"REF_FRAME\":\"TEME\",\"TIME_SYSTEM\":\"UTC\",\"MEAN_ELEMENT_THEORY\":"
        "\"SGP4\",\"EPOCH\":\"2026-07-12T06:07:08.123456\",\"MEAN_MOTION\":\"15.12345678\","
        "\"ECCENTRICITY\":\"0.0001234\",\"INCLINATION\":\"53.0512\",\"RA_OF_ASC_NODE\":\"101.5\","
        "\"ARG_OF_PERICENTER\":\"92.25\",\"MEAN_ANOMALY\":\"267.875\",\"NORAD_CAT_ID\":\"100123\","
        "\"ELEMENT_SET_NO\":\"999\",\"REV_AT_EPOCH\":\"1234\",\"BSTAR\":\"0.00012345\","
        "\"MEAN_MOTION_DOT\":\"0.00001234\",\"MEAN_MOTION_DDOT\":\"0\",\"DECAY_DATE\":null,"
        "\"TLE_LINE1\":\"1 ...\"}";
    // CSV with CR LF endings, a quoted name and an extra RCS_SIZE column.
    const std::string csv =
        "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_"
        "PERICENTER,MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,"
        "REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT,RCS_SIZE\r\n"
        "\"NEW ONE\",2026-150C,2026-07-12T06:07:08.123456,15.12345678,0.0001234,53.0512,101.5,"
        "92.25,267.875,0,U,100123,999,1234,0.00012345,0.00001234,0,LARGE\r\n";
    std::vector<SElements> read;
    for (const std::string* text : {&kvn, &xml, &jsonNumbers, &jsonTexts, &csv}) {
        const SOmmFile file = ommread::Read(*text, "set");
        ASSERT_EQ(file.sets.size(), 1u) << *text;
        EXPECT_FALSE(file.sets[0].HasErrors()) << Listed(file);
        // Warnings must be zero, but notes may differ between encodings; the texts without header
        // or metadata may draw some.
        EXPECT_EQ(Count(file.sets[0].diagnostics, EOmmSeverity::Warning), 0) << Listed(file);
        read.push_back(file.sets[0].elements);
    }
    for (const SElements& e : read) {
        EXPECT_EQ(e.nCatalogNumber, 100123);
        EXPECT_EQ(e.strName, "NEW ONE");
        EXPECT_EQ(e.strDesignator, "2026-150C");
        EXPECT_EQ(e.cClassification, 'U');
        EXPECT_EQ(e.nEphemerisType, 0);
        EXPECT_EQ(e.nElementSetNumber, 999);
        EXPECT_EQ(e.nRevolutionNumber, 1234);
        // The epochs are checked against the first one read, and their day of year against the
        // worked 193.
        EXPECT_EQ(elements::Microseconds(e.epoch), elements::Microseconds(read[0].epoch));
        EXPECT_EQ(e.epoch.nDayOfYear, 193);
        EXPECT_EQ(e.dMeanMotion, 15.12345678);
        EXPECT_EQ(e.dEccentricity, 0.0001234);
        EXPECT_EQ(e.dInclination, 53.0512);
        EXPECT_EQ(e.dRaan, 101.5);
        EXPECT_EQ(e.dArgPerigee, 92.25);
        EXPECT_EQ(e.dMeanAnomaly, 267.875);
        EXPECT_EQ(e.dBstar, 0.00012345);
        EXPECT_EQ(e.dMeanMotionDot, 0.00001234);
        EXPECT_EQ(e.dMeanMotionDDot, 0.0);
    }
}

// A KVN message with one line changed: each rule of the standard that a reader can check,
// found at its line and column.
TEST(OmmRead, EachRuleFoundAtItsPlace) {
    // The g9 message as a base: each case below changes or removes one of these lines and expects
    // the first diagnostic at a known place.
    const std::vector<std::string> base = {
        "CCSDS_OMM_VERS = 3.0",               // 1
        "CREATION_DATE = 2020-065T16:00:00",  // 2
        "ORIGINATOR = NOAA",                  // 3
        "OBJECT_NAME = GOES 9",               // 4
        "OBJECT_ID = 1995-025A",              // 5
        "CENTER_NAME = EARTH",                // 6
        "REF_FRAME = TEME",                   // 7
        "TIME_SYSTEM = UTC",                  // 8
        "MEAN_ELEMENT_THEORY = SGP4",         // 9
        "EPOCH = 2020-064T10:34:41.4264",     // 10
        "MEAN_MOTION = 1.00273272 [rev/day]", // 11
        "ECCENTRICITY = 0.0005013",           // 12
        "INCLINATION = 3.0539 [deg]",         // 13
        "RA_OF_ASC_NODE = 81.7939 [deg]",     // 14
        "ARG_OF_PERICENTER = 249.2363 [deg]", // 15
        "MEAN_ANOMALY = 150.1602 [deg]",      // 16
        "EPHEMERIS_TYPE = 0",                 // 17
        "CLASSIFICATION_TYPE = U",            // 18
        "NORAD_CAT_ID = 23581",               // 19
        "ELEMENT_SET_NO = 0925",              // 20
        "REV_AT_EPOCH = 4316",                // 21
        "BSTAR = 0.0001 [1/ER]",              // 22
        "MEAN_MOTION_DOT = -0.00000113",      // 23
        "MEAN_MOTION_DDOT = 0.0",             // 24
    };
    struct SCase {
        const char* rule;
        // Line numbers count from 1, as the comments on base do; 0 leaves every line as it is.
        int line;            // the line to change (from 1), 0 for none
        const char* replace; // its new text; null removes it
        EOmmSeverity severity;
        const char* keyword;
        std::uint64_t atLine;
        std::uint64_t atColumn;
        // Most cases give a single diagnostic. One that brings a second fault sets this to 2; only
        // the first diagnostic is compared.
        std::size_t count = 1; // diagnostics in all; the one above comes first
    };
    const auto E = EOmmSeverity::Error;
    const auto W = EOmmSeverity::Warning;
    const auto N = EOmmSeverity::Note;
    // "OBJECT_NAME = " is 14 characters; with 241 more the line is 255 long, so its first column
    // past 254 is 255.
    const std::string longName = "OBJECT_NAME = " + std::string(241, 'X');
    const SCase cases[] = {
        {"mandatory keyword missing", 5, nullptr, E, "OBJECT_ID", 1, 1},
        {"unit that does not match", 13, "INCLINATION = 3.0539 [rad]", E, "INCLINATION", 13, 22},
        {"unit on a number without one", 12, "ECCENTRICITY = 0.0005013 [deg]", E, "ECCENTRICITY",
         12, 26},
        {"inclination above 180", 13, "INCLINATION = 200", E, "INCLINATION", 13, 15},
        {"inclination below 0", 13, "INCLINATION = -0.1", E, "INCLINATION", 13, 15},
        {"angle of 360", 14, "RA_OF_ASC_NODE = 360", E, "RA_OF_ASC_NODE", 14, 18},
        {"eccentricity below 0", 12, "ECCENTRICITY = -0.1", E, "ECCENTRICITY", 12, 16},
        {"eccentricity of 1", 12, "ECCENTRICITY = 1.0", E, "ECCENTRICITY", 12, 16},
        {"mean motion below 0", 11, "MEAN_MOTION = -1", E, "MEAN_MOTION", 11, 15},
        {"element set number above 9999", 20, "ELEMENT_SET_NO = 10000", E, "ELEMENT_SET_NO", 20,
         18},
        {"catalog number of ten digits", 19, "NORAD_CAT_ID = 1000000000", E, "NORAD_CAT_ID", 19,
         16},
        {"revolution number below 0", 21, "REV_AT_EPOCH = -1", E, "REV_AT_EPOCH", 21, 16},
        {"integer with a point", 19, "NORAD_CAT_ID = 23581.0", E, "NORAD_CAT_ID", 19, 16},
        {"number with a comma", 11, "MEAN_MOTION = 1,0027", E, "MEAN_MOTION", 11, 15},
        {"number that is no number", 22, "BSTAR = nan", E, "BSTAR", 22, 9},
        {"number beyond a double", 22, "BSTAR = 1e400", E, "BSTAR", 22, 9},
        {"number without a digit before its point", 22, "BSTAR = .0001", N, "BSTAR", 22, 9},
        {"number without a digit after its point", 24, "MEAN_MOTION_DDOT = 0.", N,
         "MEAN_MOTION_DDOT", 24, 20},
        {"epoch without a time", 10, "EPOCH = 2020-064", E, "EPOCH", 10, 9},
        {"epoch on no calendar day", 10, "EPOCH = 2021-366T00:00:00", E, "EPOCH", 10, 9},
        {"epoch in month 13", 10, "EPOCH = 2020-13-01T00:00:00", E, "EPOCH", 10, 9},
        {"epoch at hour 24", 10, "EPOCH = 2020-064T24:00:00", E, "EPOCH", 10, 9},
        {"epoch with a point and no digit", 10, "EPOCH = 2020-064T10:34:41.", E, "EPOCH", 10, 9},
        {"line longer than 254", 4, longName.c_str(), E, "", 4, 255},
        {"tab", 12, "ECCENTRICITY =\t0.0005013", E, "", 12, 15},
        {"byte that is not ASCII", 4, "OBJECT_NAME = G\xC3\x96\x45S 9", E, "", 4, 16},
        {"control byte", 4, "OBJECT_NAME = GOES\x01", E, "", 4, 19},
        {"keyword in lower case", 17, "ephemeris_type = 0", E, "ephemeris_type", 17, 1},
        {"keyword out of order", 19, "GM = 398600.8", E, "GM", 19, 1},
        {"comment inside a block", 20, "COMMENT inside", W, "COMMENT", 20, 1},
        {"keyword given twice", 20, "NORAD_CAT_ID = 23581", E, "NORAD_CAT_ID", 20, 16},
        {"keyword no OMM has", 20, "ELEMENT_SET_NUMBER = 1", E, "ELEMENT_SET_NUMBER", 20, 22},
        {"line of no keyword", 20, "ELEMENT_SET_NO 925", E, "", 20, 1},
        {"classification other than U, C and S", 18, "CLASSIFICATION_TYPE = X", E,
         "CLASSIFICATION_TYPE", 18, 23},
        {"designator of another form", 5, "OBJECT_ID = 95025A", W, "OBJECT_ID", 5, 13},
        {"empty designator", 5, "OBJECT_ID =", N, "OBJECT_ID", 5, 12},
        {"version of no form", 1, "CCSDS_OMM_VERS = three", E, "CCSDS_OMM_VERS", 1, 18},
        {"centre other than the earth", 6, "CENTER_NAME = MOON", E, "CENTER_NAME", 6, 15},
        {"frame other than TEME", 7, "REF_FRAME = GCRF", E, "REF_FRAME", 7, 13},
        {"time system other than UTC", 8, "TIME_SYSTEM = TAI", E, "TIME_SYSTEM", 8, 15},
        {"theory of no TLE", 9, "MEAN_ELEMENT_THEORY = DSST", W, "MEAN_ELEMENT_THEORY", 9, 23},
        {"SGP4 set without its drag term", 22, nullptr, E, "BSTAR", 1, 1},
        {"SGP4 set with SGP4-XP's term", 22, "BTERM = 0.01 [m**2/kg]", E, "BTERM", 22, 9, 2},
        {"ephemeris type 4 for an SGP4 theory", 17, "EPHEMERIS_TYPE = 4", E, "EPHEMERIS_TYPE", 17,
         18},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.rule);
        std::string text;
        for (std::size_t k = 0; k < base.size(); ++k) {
            // The case's line is either replaced by its text or, with a null text, left out, so
            // the lines after it move up one.
            if (static_cast<int>(k) + 1 == c.line) {
                if (c.replace != nullptr) {
                    text += std::string(c.replace) + "\n";
                }
            } else {
                text += base[k] + "\n";
            }
        }
        const SOmmFile file = ommread::Read(text, "case");
        ASSERT_EQ(file.sets.size(), 1u);
        const std::vector<SOmmDiagnostic>& found = file.sets[0].diagnostics;
        ASSERT_EQ(found.size(), c.count) << Listed(file);
        EXPECT_EQ(found[0].severity, c.severity) << Listed(file);
        EXPECT_EQ(found[0].keyword, c.keyword) << Listed(file);
        EXPECT_EQ(found[0].line, c.atLine) << Listed(file);
        EXPECT_EQ(found[0].column, c.atColumn) << Listed(file);
    }
}

// What the standard allows reads without a word: both epoch forms with and without a
// fraction and 'Z', units or none, comments at the start of blocks, a leap second.
TEST(OmmRead, LegalFormsReadWithoutAWord) {
    // Forms at the edge of the rules. 2020 is leap, so day 366 exists, and second 60 is a leap
    // second. The 1957 epoch has nine fraction digits. The body holds bounds that must still pass:
    // INCLINATION 180, RA_OF_ASC_NODE -360, a nine-digit NORAD_CAT_ID, and signs and exponents in
    // the TLE terms.
    const char* const epochs[] = {
        "2020-03-04T10:34:41",     "2020-03-04T10:34:41Z", "2020-064T10:34:41.4264",
        "2020-064T10:34:41.4264Z", "2020-366T23:59:60",    "1957-10-04T19:28:34.000000001",
    };
    for (const char* epoch : epochs) {
        const std::string text = "CCSDS_OMM_VERS = 2.0\nCOMMENT a header\n"
                                 "CREATION_DATE = 2020-065T16:00:00\nORIGINATOR = X\n"
                                 "COMMENT the metadata\nOBJECT_NAME = A\nOBJECT_ID = UNKNOWN\n"
                                 "CENTER_NAME = EARTH\nREF_FRAME = TEME\nTIME_SYSTEM = UTC\n"
                                 "MEAN_ELEMENT_THEORY = SGP/SGP4\nCOMMENT the data\nEPOCH = " +
                                 std::string(epoch) +
                                 "\nMEAN_MOTION = 1\nECCENTRICITY = 0\nINCLINATION = 180\n"
                                 "RA_OF_ASC_NODE = -360\nARG_OF_PERICENTER = 359.9999\n"
                                 "MEAN_ANOMALY = 0\nCOMMENT the TLE's\nNORAD_CAT_ID = 999999999\n"
                                 "BSTAR = -1.5E+2\nMEAN_MOTION_DOT = +0\nMEAN_MOTION_DDOT = 0e0\n"
                                 "USER_DEFINED_X = anything [at all]\n";
        const SOmmFile file = ommread::Read(text, "legal");
        ASSERT_EQ(file.sets.size(), 1u);
        // Not even a note: every form here is one the standard allows as written.
        EXPECT_TRUE(file.sets[0].diagnostics.empty()) << epoch << "\n" << Listed(file);
    }
}

// An SGP4-XP set is read and checked like any other: BTERM and AGOM in place of BSTAR and
// the second derivative.
TEST(OmmRead, Sgp4XpSetsReadWithTheirOwnTerms) {
    // A JSON set with ephemeris type 4 and no BSTAR or second derivative; each case appends the
    // tail that closes the object.
    const std::string head = "{\"OBJECT_NAME\":\"XP\",\"OBJECT_ID\":\"2026-100B\",\"EPOCH\":"
                             "\"2026-07-12T01:02:03\",\"MEAN_MOTION\":15.1,\"ECCENTRICITY\":0.0001,"
                             "\"INCLINATION\":53,\"RA_OF_ASC_NODE\":10,\"ARG_OF_PERICENTER\":20,"
                             "\"MEAN_ANOMALY\":30,\"NORAD_CAT_ID\":100124,\"MEAN_MOTION_DOT\":1e-5,"
                             "\"EPHEMERIS_TYPE\":4,";
    struct SCase {
        const char* tail;
        // The keywords of all errors, joined with nothing between them in the order found.
        // "BSTARBTERM" therefore means two errors, BSTAR first; "" means none.
        const char* error; // the keyword at fault, or ""
    };
    const SCase cases[] = {
        {"\"BTERM\":0.01,\"AGOM\":0.02}", ""},
        {"\"MEAN_ELEMENT_THEORY\":\"SGP4-XP\",\"BTERM\":0.01,\"AGOM\":0.02}", ""},
        {"\"BSTAR\":0.01,\"AGOM\":0.02}", "BSTARBTERM"},
        {"\"BTERM\":0.01}", "AGOM"},
        {"\"MEAN_ELEMENT_THEORY\":\"SGP4\",\"BTERM\":0.01,\"AGOM\":0.02}", "EPHEMERIS_TYPE"},
    };
    for (const SCase& c : cases) {
        const SOmmFile file = ommread::Read(head + c.tail, "xp");
        ASSERT_EQ(file.sets.size(), 1u) << c.tail;
        std::string errors;
        for (const SOmmDiagnostic& d : file.sets[0].diagnostics) {
            errors += d.severity == EOmmSeverity::Error ? d.keyword : "";
        }
        EXPECT_EQ(errors, c.error) << c.tail << "\n" << Listed(file);
        if (*c.error == '\0') {
            // Only a set without error must carry the XP terms; a faulty one may hold anything.
            EXPECT_EQ(file.sets[0].elements.nEphemerisType, SElements::kSgp4Xp);
            EXPECT_EQ(file.sets[0].elements.dBterm, 0.01);
            EXPECT_EQ(file.sets[0].elements.dAgom, 0.02);
        }
    }
}

// Detect decides by the first text that is not blank: a byte-order mark and leading blanks or line
// ends are skipped. TLE sets give no format, even when their name line starts with '[' or '<' as
// JSON or XML would. So does a line with a comma but no OMM keyword, and the empty text.
TEST(OmmRead, TheEncodingComesFromTheContent) {
    struct SCase {
        const char* text;
        std::optional<EOmmFormat> format;
    };
    const SCase cases[] = {
        {"\xEF\xBB\xBF  <?xml version=\"1.0\"?><omm/>", EOmmFormat::Xml},
        {"\n  [ ]", EOmmFormat::Json},
        {"{\"OBJECT_NAME\":1}", EOmmFormat::Json},
        {"CCSDS_OMM_VERS = 3.0\n", EOmmFormat::Kvn},
        {"\r\nCOMMENT first\nCCSDS_OMM_VERS = 3.0\n", EOmmFormat::Kvn},
        {"OBJECT_NAME = X\n", EOmmFormat::Kvn},
        {"OBJECT_NAME,NORAD_CAT_ID\nA,5\n", EOmmFormat::Csv},
        {"\"OBJECT_NAME\",\"EPOCH\",OTHER\r\n", EOmmFormat::Csv},
        {"ISS (ZARYA)\n1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927\n",
         std::nullopt},
        {"1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927\n", std::nullopt},
        {"NAME, WITH COMMA\n", std::nullopt},
        // A TLE set whose name begins as a message would.
        {"[DEB] <A>\n1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927\n"
         "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537\n",
         std::nullopt},
        {"<X>\r\n1 25544U\r\n2 25544\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(ommread::Detect(c.text), c.format) << c.text;
    }
}

// Bad input: a clear error, and what was read before it kept.
TEST(OmmRead, BrokenInputIsRefusedInWords) {
    struct SCase {
        const char* name;
        std::string text;
        std::size_t sets;
        // Looked for in all the error messages joined, not only the first, so its position among
        // them does not matter.
        const char* words; // in the file's first error
    };
    const std::string g10 = ReadFile(kData + "/ccsds/omm_g10.xml");
    // Entities defined through other entities; the reader refuses a declared entity instead of
    // expanding it.
    const std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE omm [<!ENTITY a \"aaaaaaaaaa\">"
                               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><omm>&b;</omm>";
    // Where the cut falls after a finished set, that set is kept: half of g10 and the JSON cut
    // after its first object each give 1. The deep XML nesting is reported under two wordings: a
    // text that breaks is "does not parse", while 100 nested open tags hit the depth limit first.
    // A JSON of 100000 brackets is an array whose item is an array, so "not an object".
    const SCase cases[] = {
        {"entity declared", laughs, 0, "entities are refused"},
        {"XML cut off", g10.substr(0, g10.size() / 2), 1, "does not parse"},
        {"XML nested deep", "<ndm>" + std::string(200000, '<'), 0, "does not parse"},
        {"XML nested deep, well formed",
         [] {
             std::string t = "<ndm>";
             for (int k = 0; k < 100; ++k) {
                 t += "<a>";
             }
             return t;
         }(),
         0, "deeper than"},
        {"root of another message", "<opm/>", 0, "root element is <opm>"},
        {"JSON cut off", "[{\"OBJECT_NAME\":\"X\"},{\"EPOCH\":", 1, "does not parse"},
        {"JSON cut off in a string", "[{\"OBJECT_NAME\":\"X\\\"}\"},{\"EPOCH\":\"20", 1,
         "never closed"},
        {"JSON cut off in its only object", "{\"OBJECT_NAME\":\"X\",", 0, "does not parse"},
        {"JSON nested deep", std::string(100000, '[') + std::string(100000, ']'), 0,
         "not an object"},
        {"JSON of a number", "[1]", 0, "not an object"},
        {"JSON goes on", "{\"OBJECT_NAME\":\"X\"} {}", 1, "goes on"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SOmmFile file = ommread::Read(c.text, "broken");
        EXPECT_EQ(file.sets.size(), c.sets) << Listed(file);
        std::string errors;
        // Errors are gathered from the file's diagnostics and from those of each set that have no
        // keyword, which are faults of the text rather than of one keyword.
        for (const SOmmDiagnostic& d : file.diagnostics) {
            errors += d.severity == EOmmSeverity::Error ? d.message + "\n" : "";
        }
        for (const SOmmSet& s : file.sets) {
            for (const SOmmDiagnostic& d : s.diagnostics) {
                errors +=
                    d.severity == EOmmSeverity::Error && d.keyword.empty() ? d.message + "\n" : "";
            }
        }
        EXPECT_NE(errors.find(c.words), std::string::npos) << errors;
    }
}

// CSV: quoted fields with commas and doubled quotes, unknown columns, rows of the wrong
// width and a quote left open.
TEST(OmmRead, CsvRowsAndTheirFaults) {
    const std::string text =
        "OBJECT_NAME,OBJECT_ID,EXTRA,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
        "ARG_OF_PERICENTER,MEAN_ANOMALY,NORAD_CAT_ID,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT\n"
        "\"A, \"\"B\"\"\",2020-001A,\"x\ny\",2020-01-01T00:00:00,15,0.1,10,0,0,0,7,0,0,0\n"
        "B,2020-001B,,2020-01-01T00:00:00,15,0.1,10,0,0,0,8,0,0\n"
        "\"C,2020-001C";
    const SOmmFile file = ommread::Read(text, "rows.csv");
    // Broken rows still give sets, each carrying its own errors, so three rows make three sets.
    ASSERT_EQ(file.sets.size(), 3u) << Listed(file);
    EXPECT_EQ(file.sets[0].elements.strName, "A, \"B\"");
    EXPECT_FALSE(file.sets[0].HasErrors()) << Listed(file);
    EXPECT_EQ(file.sets[1].firstLine, 4u);
    EXPECT_TRUE(file.sets[1].HasErrors());
    EXPECT_NE(Listed(file).find("4:1: error:  the row has 13 fields, the header 14"),
              std::string::npos)
        << Listed(file);
    EXPECT_NE(Listed(file).find("5:1: error:  the row is broken: a quote is opened and never"),
              std::string::npos)
        << Listed(file);
}

// Every day of the calendar's months, and the days past their ends, in years leap and not
// (1900 is not, 2000 is): the date form of the epoch gives the day of the year the date
// has, and no day that is not on the calendar.
TEST(OmmRead, EpochDatesAreTheCalendars) {
    // 1900 is not leap and 2000 is. Month 13 and days 0 and 32 give dates past every month's end.
    for (const int year : {1900, 1957, 2000, 2023, 2024, 2100}) {
        for (unsigned month = 1; month <= 13; ++month) {
            for (unsigned day = 0; day <= 32; ++day) {
                char text[40];
                std::snprintf(text, sizeof text, "%04d-%02u-%02uT00:00:00", year, month, day);
                SEpoch epoch;
                bool dropped = false;
                const ommvalue::EEpoch read = ommvalue::ReadEpoch(text, epoch, dropped);
                // The test relies on a round trip: a date that comes back from days as another
                // month or day is not on the calendar. Month 13 and day 0 are excluded outright.
                const long long days = calendar::DaysFromCivil(year, month, day);
                const calendar::SDate back = calendar::CivilFromDays(days);
                const bool onCalendar =
                    month <= 12 && day >= 1 && back.month == month && back.day == day;
                ASSERT_EQ(read, onCalendar ? ommvalue::EEpoch::Good : ommvalue::EEpoch::NoSuchDate)
                    << text;
                if (onCalendar) {
                    // Day of year is the days since January 1 plus one. For 2024-03-01, for
                    // example, 31 + 29 = 60 days have passed, so it is day 61.
                    EXPECT_EQ(epoch.nDayOfYear, days - calendar::DaysFromCivil(year, 1, 1) + 1)
                        << text;
                }
            }
        }
    }
}

// Rows split at their commas wherever the fields fall against the reader's eight-byte
// steps, bytes of every value in the fields (those with the high bit set too), LF or CR LF.
TEST(OmmRead, CsvFieldsOfEveryLength) {
    // Each row end is tried, including none at all, where the second row ends with the text.
    for (const char* end : {"\n", "\r\n", ""}) {
        std::vector<std::string> expected;
        std::string row;
        // Twenty fields of lengths 0 to 19, so their ends fall at every offset against the
        // reader's eight-byte steps.
        for (int length = 0; length < 20; ++length) {
            std::string field;
            for (int k = 0; k < length; ++k) {
                // Every byte but the comma, the quote and the line feed (a CR too, where it
                // would end the row's last field: there it is the line end's).
                auto c = static_cast<char>((length * 37 + k * 11) % 256);
                c = c == ',' || c == '"' || c == '\n' ? 'x' : c;
                c = c == '\r' && length == 19 && k == length - 1 ? 'x' : c;
                // A CR at the start of the five-byte field is data, since no line feed follows it.
                field += k == 0 && length == 5 ? '\r' : c;
            }
            expected.push_back(field);
            // The first field is empty, so each row starts with a comma.
            row += (length == 0 ? "" : ",") + field;
        }
        // Two identical rows, so the second is read after the reader has already crossed one row
        // end.
        const std::string text = row + "\n" + row + end;
        CCsvReader reader(text);
        std::vector<SCsvField> fields;
        for (int r = 0; r < 2; ++r) {
            ASSERT_TRUE(reader.Next(fields));
            ASSERT_EQ(fields.size(), expected.size());
            for (std::size_t k = 0; k < fields.size(); ++k) {
                EXPECT_EQ(fields[k].text, expected[k]) << "row " << r << " field " << k;
            }
        }
        // After two rows nothing is left, even when the text ends with no line end.
        EXPECT_FALSE(reader.Next(fields));
    }
}

} // namespace
