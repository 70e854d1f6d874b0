// OMM in the dialog: a message in any encoding on the clipboard or pasted becomes its TLE in
// the box, and "Copy as OMM" puts the box's set on the clipboard, driven by real key and
// mouse events and read from the screen, the clipboard and the profile.

#include "dialogfixture.h"

#include <QSettings>

#include <string>

using namespace dialogtest;

namespace {

// The first Remembered() in a test reads empty, because SetUp deleted the profile.
class OmmTest : public WorkflowTest {
protected:
    std::string Status() const { return Text(dlg, IDC_STATUS); }
    std::string Clipboard() const { return QGuiApplication::clipboard()->text().toStdString(); }
    QString Remembered() const {
        QSettings settings(AfxGetApp()->GetProfileFileName().GetString(), QSettings::IniFormat);
        return settings.value("Setup/OmmEncoding").toString();
    }
};

// A provider's JSON: numbers as numbers, no header; a six-digit catalog number and more
// digits than a TLE keeps.
std::string ProviderJson(long number) {
    // One line of JSON with the catalog number spliced in as a bare number; with 123456 it exceeds
    // 180 characters.
    return "[{\"OBJECT_NAME\":\"NEW SAT\",\"OBJECT_ID\":\"2026-101C\","
           "\"EPOCH\":\"2026-07-12T06:00:00.123456\",\"MEAN_MOTION\":15.123456789,"
           "\"ECCENTRICITY\":0.0001234,\"INCLINATION\":53.05,\"RA_OF_ASC_NODE\":120.5,"
           "\"ARG_OF_PERICENTER\":90.25,\"MEAN_ANOMALY\":270.125,\"EPHEMERIS_TYPE\":0,"
           "\"CLASSIFICATION_TYPE\":\"U\",\"NORAD_CAT_ID\":" +
           std::to_string(number) +
           ",\"ELEMENT_SET_NO\":999,\"REV_AT_EPOCH\":12,\"BSTAR\":0.00012,"
           "\"MEAN_MOTION_DOT\":0.00001,\"MEAN_MOTION_DDOT\":0}]";
}

TEST_F(OmmTest, TheClipboardButtonPutsTheTleOfAnOmmIntoTheBox) {
    RunModal(dlg, [&] {
        SetClipboard(kGoes9Kvn);
        Click(IDC_CLIPBOARD);
        // The name line comes from OBJECT_NAME, and both lines must match kGoes9Line1 and
        // kGoes9Line2 exactly.
        TRY_EXPECT_EQ(TleText(), "GOES 9\n" + kGoes9Line1 + "\n" + kGoes9Line2);
        EXPECT_TRUE(dlg.m_bValid);
        EXPECT_EQ(Status(), "Clipboard: OMM (KVN) converted to a TLE");
        // 2020 is a leap year, so day 064 is 31 + 29 + 4: March 4; the epoch's fraction of a
        // second, .4264, is not shown.
        EXPECT_EQ(Text(dlg, IDC_DATE), "2020-mar-04 10:34:41");
    });
}

// The box's limit of 180 characters is the TLE's: the message is far longer.
TEST_F(OmmTest, APasteOfAnOmmPastLimitsAndFiveDigitsGivesAlpha5) {
    RunModal(dlg, [&] {
        const std::string json = ProviderJson(123456);
        // Makes sure the paste really passes the box's limit, so the test shows that an OMM paste
        // is not cut to it.
        ASSERT_GT(json.size(), 180u);
        Paste(json);
        TRY_EXPECT_TRUE(dlg.m_bValid);
        const std::string text = TleText();
        // rfind(prefix, 0) == 0 checks only the start. Day 193 of 2026 is July 12, and 06:00 is
        // 0.25 day; 0.123456 s is 0.00000143 day at eight places, which gives back 0.123552 s, as
        // the status says.
        EXPECT_EQ(text.rfind("NEW SAT\n1 C3456U 26101C   26193.25000143 ", 0), 0u) << text;
        const std::string status = Status();
        EXPECT_EQ(status.rfind("Paste: OMM (JSON) converted to a TLE; NORAD_CAT_ID 123456 "
                               "written as Alpha-5 C3456; rounded to the TLE's columns: EPOCH "
                               "2026-07-12T06:00:00.123456 to 2026-07-12T06:00:00.123552, "
                               "MEAN_MOTION 15.123456789 to 15.12345679; the position at the "
                               "epoch moves ",
                               0),
                  0u)
            << status;
        // The moved distance is not fixed here, only that it is given in metres.
        EXPECT_NE(status.find(" m"), std::string::npos) << status;
    });
}

TEST_F(OmmTest, ANumberPastAlpha5TakesTheFictiveNumberAndSaysSo) {
    RunModal(dlg, [&] {
        // The fictive box holds 5, and the expected line and status carry 98005 for it.
        SetNumber("5");
        const std::string csv =
            "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
            "ARG_OF_PERICENTER,MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,"
            "ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT\n"
            "FAR SAT,2027-001A,2027-01-02T00:00:00.000000,15.5,.0001,51.6,10,20,30,0,U,"
            "400123,999,1,.0001,.00001,0\n";
        Paste(csv);
        TRY_EXPECT_TRUE(dlg.m_bValid);
        // The first 16 characters cover the name line and "1 98005U"; the rest of the line is not
        // checked.
        EXPECT_EQ(TleText().substr(0, 16), "FAR SAT\n1 98005U");
        EXPECT_EQ(Status(), "Paste: OMM (CSV) converted to a TLE; NORAD_CAT_ID 400123: written "
                            "as the fictive number 98005 (the Fictive Norad ID box)");
    });
}

TEST_F(OmmTest, AFaultyOmmLeavesTheBoxAndSaysWhy) {
    RunModal(dlg, [&] {
        // A valid set goes in first, so the test can show that the faulty message leaves it.
        Paste(kSet3);
        TRY_EXPECT_TRUE(dlg.m_bValid);
        std::string broken = kGoes9Kvn;
        // Removes the whole EPOCH line, its line break included.
        broken.erase(broken.find("EPOCH = "),
                     std::string("EPOCH = 2020-064T10:34:41.4264\n").size());
        SetClipboard(broken);
        Click(IDC_CLIPBOARD);
        TRY_EXPECT_EQ(Status().rfind("Clipboard: OMM (KVN) not converted: EPOCH ", 0), 0u);
        EXPECT_EQ(TleText(), "AO-91\n" + kLine1 + "\n" + kLine2);
    });
}

TEST_F(OmmTest, CopyAsOmmPutsTheSetOnTheClipboardInTheEncodingChosenLast) {
    RunModal(dlg, [&] {
        EXPECT_EQ(Remembered(), "");
        const auto checked = [&] {
            std::string names;
            // Joins the texts of every checked submenu entry, so a single check gives one name and
            // two checks would run their names together.
            for (const CMenu::Item& item : dlg.GetSystemMenu(FALSE)->Items()) {
                for (const CMenu::Item& sub : item.popup) {
                    names += (sub.nFlags & MF_CHECKED) ? sub.strText.GetString() : "";
                }
            }
            return names;
        };
        // With no saved choice, KVN is the one checked.
        EXPECT_EQ(checked(), "KVN");

        // Sent while the box is still empty, so the command has no set to copy.
        dlg.SendMessage(WM_SYSCOMMAND, IDM_OMM_KVN);
        EXPECT_EQ(Status(), "Copy as OMM: the box holds no set; nothing copied");

        Paste(kSet3);
        TRY_EXPECT_TRUE(dlg.m_bValid);
        dlg.SendMessage(WM_SYSCOMMAND, IDM_OMM_JSON);
        EXPECT_EQ(Status(), "Copy as OMM: the set is on the clipboard as OMM in JSON");
        const std::string json = Clipboard();
        EXPECT_EQ(json.rfind("[\n{\"CCSDS_OMM_VERS\": \"3.0\", ", 0), 0u) << json;
        EXPECT_NE(json.find("\"OBJECT_NAME\": \"AO-91\""), std::string::npos) << json;
        EXPECT_NE(json.find("\"NORAD_CAT_ID\": 43017"), std::string::npos) << json;
        // The choice is stored in the profile in lower case.
        EXPECT_EQ(Remembered(), "json");
        EXPECT_EQ(checked(), "JSON");

        // What was copied comes back as the same set, its zero second derivative in the one
        // form an OMM gives back ("00000+0").
        Click(IDC_CLIPBOARD);
        TRY_EXPECT_EQ(Status(), "Clipboard: OMM (JSON) converted to a TLE");
        std::string canonical1 = kLine1;
        canonical1.replace(44, 8, " 00000+0");
        // The checksum digit in column 69 changes with the replaced field.
        canonical1.back() = '8';
        EXPECT_EQ(TleText(), "AO-91\n" + canonical1 + "\n" + kLine2);
    });
    // The next dialog shows the choice.
    COrvantaDlg next;
    // A second dialog in the same folder reads the profile the first one wrote.
    RunModal(next, [&] {
        bool bJson = false;
        for (const CMenu::Item& item : next.GetSystemMenu(FALSE)->Items()) {
            for (const CMenu::Item& sub : item.popup) {
                bJson |= sub.nID == IDM_OMM_JSON && (sub.nFlags & MF_CHECKED);
            }
        }
        EXPECT_TRUE(bJson);
    });
}

} // namespace
