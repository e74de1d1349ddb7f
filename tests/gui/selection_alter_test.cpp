// Picking a device, its web page, and Alter end to end against simulated terminals.
#include "tests/gui/window_fixture.h"

#include <nlohmann/json.hpp>

namespace ombrix::testing {
namespace {

using Texts = std::vector<std::string>;

// The order is MAC, address, mask, gateway, model name, software IP, software port, terminal ID
// and web port. Terminal B has a zero gateway and a zero web port to cover those cases.
const char* const TerminalA = "00:00:00:00:00:0A,10.51.1.10,255.255.255.0,10.51.1.254,OT-A,sw-a,5051,7,80";
const char* const TerminalB = "00:00:00:00:00:0B,10.51.2.10,255.255.0.0,0.0.0.0,OT-B,sw-b,6000,8,0";

// Same order as editorTexts(): index 0 is the MAC, 1 to 4 the address, 5 to 8 the mask, 9 to 12
// the gateway, then software IP, software port and terminal ID. Model name and web port are not
// among them.
const Texts FieldsOfA = {
    "00 00 00 00 00 0A", "10", "51", "1", "10", "255", "255", "255", "0", "10", "51", "1", "254", "sw-a", "5051", "7"};
const Texts FieldsOfB = {
    "00 00 00 00 00 0B", "10", "51", "2", "10", "255", "255", "0", "0", "0", "0", "0", "0", "sw-b", "6000", "8"};

class SelectionTest : public WindowTest {
protected:
    // The simulators have to run before open(), because the start-up search fills the list. A is
    // on the segment searched first and so takes row 1, B takes row 2. The extra options go to A
    // alone.
    void openWithTwoTerminals(std::vector<std::string> extraForA = {}) {
        std::vector<std::string> argsA = {"--terminal", TerminalA};
        argsA.insert(argsA.end(), extraForA.begin(), extraForA.end());
        terminalA = std::make_unique<SimulatedTerminal>("ta", argsA);
        terminalB = std::make_unique<SimulatedTerminal>("tb", std::vector<std::string>{"--terminal", TerminalB});
        open();
        ASSERT_EQ(rowCount(), 4);
    }
    // Members, so that the simulators outlive the helper and their logs can be read to the end of
    // the test.
    std::unique_ptr<SimulatedTerminal> terminalA;
    std::unique_ptr<SimulatedTerminal> terminalB;
};

TEST_F(SelectionTest, WithNoDeviceListedClicksChangeNothing) {
    open();
    // A marker: a click that cleared or refilled the editors would change it.
    window->SIP1->setText("kept");
    const Texts before = editorTexts();
    clickRow(1);
    doubleClickRow(1);
    EXPECT_EQ(editorTexts(), before);
    EXPECT_EQ(window->session().selectedMac(), "");
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(SelectionTest, AClickFillsAllSixteenFieldsAndASecondRowOverwritesThem) {
    openWithTwoTerminals();
    clickRow(1);
    EXPECT_EQ(editorTexts(), FieldsOfA);
    EXPECT_EQ(window->session().selectedMac(), "00 00 00 00 00 0A");
    window->IP4->setText("99"); // typed but not sent: lost on the next selection
    clickRow(2);
    EXPECT_EQ(editorTexts(), FieldsOfB);
    EXPECT_EQ(window->session().selectedMac(), "00 00 00 00 00 0B");
    // This row holds no device, so the editors and the pick stay with B.
    clickRow(3); // the trailing empty row
    EXPECT_EQ(editorTexts(), FieldsOfB);
    clickRow(2);
    EXPECT_EQ(window->IP4->text(), "10");
}

TEST_F(SelectionTest, ArrowKeysSelectLikeAClick) {
    openWithTwoTerminals();
    clickRow(1);
    // The selection follows the current cell, whether the mouse or the keyboard moves it.
    QTest::keyClick(window->StringGrid, Qt::Key_Down);
    EXPECT_EQ(editorTexts(), FieldsOfB);
    QTest::keyClick(window->StringGrid, Qt::Key_Up);
    EXPECT_EQ(editorTexts(), FieldsOfA);
}

TEST_F(SelectionTest, DoubleClickOpensTheCurrentRowsWebPageEvenOnPortZeroOrFromTheHeader) {
    openWithTwoTerminals();
    doubleClickRow(1);
    doubleClickRow(2);
    const auto* header = window->StringGrid->horizontalHeader();
    // The offset of 5 pixels lands inside the section. No row is under the mouse, so the page
    // comes from the current row, which is B.
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 5, 5));
    // Port 0 goes into the address as it is and is not replaced by 80.
    EXPECT_EQ(opener.opened, (Texts{"http://10.51.1.10:80", "http://10.51.2.10:0", "http://10.51.2.10:0"}));
    EXPECT_EQ(window->session().selectedMac(), "00 00 00 00 00 0B"); // the double-click itself selects nothing more
}

TEST_F(SelectionTest, ClicksOnTheFixedRowAndColumnKeepTheCurrentCellAndThePick) {
    openWithTwoTerminals();
    clickRow(2);
    // A typed value as a marker: if a header click selected the row again, the field would go back
    // to 10.
    window->IP4->setText("77");
    auto* grid = window->StringGrid;
    const auto* columns = grid->horizontalHeader();
    const auto* rows = grid->verticalHeader();
    for (int section : {0, 2, 5}) {
        QTest::mouseClick(columns->viewport(), Qt::LeftButton, {},
                          QPoint(columns->sectionViewportPosition(section) + 5, 5));
    }
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(5, rows->sectionViewportPosition(0) + 5));
    // The model counts devices from 0, while clickRow() and cell() have the header as row 0, so
    // row 2 is index 1 here.
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(window->session().selectedMac(), "00 00 00 00 00 0B");
    EXPECT_EQ(window->IP4->text(), "77");
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, QPoint(5, rows->sectionViewportPosition(0) + 5));
    EXPECT_EQ(opener.opened, Texts{"http://10.51.2.10:0"}); // the current row's page, not the one clicked

    window->Alter->click();
    // Adding both counts accepts either form of the request, since the point here is that B
    // receives exactly one and A none.
    EXPECT_EQ(terminalB->linesStartingWith("config 00:00:00:00:00:0B full applied").size() +
                  terminalB->linesStartingWith("config 00:00:00:00:00:0B short applied").size(),
              1u);
    EXPECT_TRUE(terminalA->linesStartingWith("config 00:00:00:00:00:0A").empty());
}

TEST_F(SelectionTest, AlterSendsTheFullRequestAndShowsTheAnswerAfterwards) {
    openWithTwoTerminals();
    clickRow(1);
    window->IP4->setText("77");
    window->SIP1->setText(QString::fromLatin1("caf\xE9\xFF"));
    // Number fields also take hexadecimal: 0x10 arrives as terminal ID 16.
    window->Edit7->setText("0x10");
    window->Alter->click();
    // The acknowledgement is already in but its box is queued, so it shows only after events are
    // processed.
    EXPECT_TRUE(boxes.messages.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.messages, Texts{"Success ! Please Refresh Again After 5 Seconds !"});
    EXPECT_EQ(terminalA->linesStartingWith("config 00:").size(), 1u);
    EXPECT_EQ(terminalA->linesStartingWith("config 00:00:00:00:00:0A full applied from 10.51.1.1:").size(), 1u);
    // A request that was sent ends the pick, while input that is refused keeps it.
    EXPECT_EQ(window->session().selectedMac(), "");
    // The journal has what was sent, from where, and the answer.
    const auto lines = journalLines();
    ASSERT_EQ(lines.size(), 1u);
    const auto entry = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(entry["front"], "window");
    EXPECT_EQ(entry["mac"], "00 00 00 00 00 0A");
    EXPECT_EQ(entry["before"]["ip"], "10.51.1.10");
    EXPECT_EQ(entry["after"]["ip"], "10.51.1.77");
    // JSON text is UTF-8, so the Latin-1 bytes E9 and FF become C3 A9 and C3 BF in the journal;
    // the terminal itself gets the single bytes.
    EXPECT_EQ(entry["after"]["software_ip"], "caf\xC3\xA9\xC3\xBF");
    EXPECT_EQ(entry["after"]["terminal_id"], 16);
    EXPECT_EQ(entry["sent_from"], (std::vector<std::string>{"10.51.1.1", "10.51.2.1"}));
    EXPECT_EQ(entry["acknowledgements"]["success"], 1);

    window->IPRefresh->click();
    EXPECT_EQ(cell(3, 1), "10.51.1.77");
    EXPECT_EQ(cell(7, 1), "caf\xE9\xFF"); // every byte survived the trip
    EXPECT_EQ(cell(1, 1), "16");
}

TEST_F(SelectionTest, GatewayZeroSendsTheShortRequestAndAFailureIsShown) {
    openWithTwoTerminals({"--refuse"});
    clickRow(1);
    // With all four gateway groups at 0 the short form is sent instead of the full one.
    for (QLineEdit* f : {window->GW1, window->GW2, window->GW3, window->GW4}) f->setText("0");
    window->Alter->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.messages, Texts{"Failure !"});
    EXPECT_EQ(terminalA->linesStartingWith("config 00:00:00:00:00:0A short refused").size(), 1u);
}

TEST_F(SelectionTest, AnIllegalGroupIsReportedAndResetAndNothingIsSent) {
    openWithTwoTerminals();
    clickRow(1);
    window->IP2->clear();
    // A second illegal group. The address is checked first and ends the check, so the gateway is
    // neither reported nor reset.
    window->GW1->setText("");
    window->Alter->click();
    EXPECT_EQ(boxes.messages, Texts{"The format of IP Address field is illegal "});
    Texts expected = FieldsOfA;
    // One bad field resets its whole group of four to 0; GW1, at index 9, keeps its empty text.
    expected[1] = expected[2] = expected[3] = expected[4] = "0";
    expected[9] = "";
    EXPECT_EQ(editorTexts(), expected);
    EXPECT_EQ(window->session().selectedMac(), "00 00 00 00 00 0A");
    EXPECT_TRUE(terminalA->linesStartingWith("config").empty());
}

TEST_F(SelectionTest, OutOfRangeValuesAreRefusedInsteadOfCut) {
    openWithTwoTerminals();
    clickRow(1);
    // One byte holds up to 255; cut to a byte, 300 would go out as 44.
    window->Mask3->setText("300");
    window->Alter->click();
    EXPECT_EQ(window->Mask1->text(), "0");
    // Clicking the row that is already current fills the editors again, which brings the mask back
    // to 255.
    clickRow(1);
    // One more than 16 bits can hold. Cut, it would also read 0, so the message is what proves the
    // refusal.
    window->Edit6->setText("65536");
    window->Alter->click();
    EXPECT_EQ(boxes.messages,
              (Texts{"The format of Sub Mask field is illegal ", "The format of Software Port field is illegal "}));
    EXPECT_EQ(window->Edit6->text(), "0");
    EXPECT_EQ(window->Mask1->text(), "255");
    EXPECT_TRUE(terminalA->linesStartingWith("config").empty());
}

TEST_F(SelectionTest, AConversionErrorIsShownOnceAndKeepsTheTerminalPicked) {
    openWithTwoTerminals();
    clickRow(1);
    // Text that is no number takes another path than a number out of range: it raises an
    // exception, and the field keeps what was typed.
    window->IP3->setText("7a");
    window->Alter->click();
    EXPECT_EQ(boxes.exceptions, Texts{"'7a' is not a valid integer value"});
    EXPECT_EQ(window->session().selectedMac(), "00 00 00 00 00 0A");
    EXPECT_EQ(window->IP3->text(), "7a");
    EXPECT_TRUE(terminalA->linesStartingWith("config").empty());
}

} // namespace
} // namespace ombrix::testing
