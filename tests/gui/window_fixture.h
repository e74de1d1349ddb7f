/*
 * Builds the search window over services the fixture owns, drives it through its widgets, and
 * reads back what it shows and journals. A test calls open() first, since the table, editor, idle
 * and click helpers go through a window pointer that is null until then. Those table helpers share
 * one numbering, with the headers as row 0 and column 0.
 */
#pragma once
// A main window wired to the real endpoint, a replaced adapter listing and recording boxes.
#include "journal/file_journal.h"
#include "platform/sockets/socket_endpoint_maker.h"
#include "platform/sockets/socket_udp_endpoint.h"
#include "platform/system.h"
#include "testkit/doubles.h"
#include "testkit/test_network.h"
#include "ui/qt/latin1.h"
#include "ui/qt/search_frm.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace ombrix::testing {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!insideTestNetwork()) GTEST_SKIP() << "needs the isolated test network";
        adapters.adapters = {adapter({{"10.51.1.1", "255.255.255.0"}}), adapter({{"10.51.2.1", "255.255.255.0"}})};
    }

    // A second call builds the new window before the assignment destroys the old one, so both
    // briefly share the same services.
    ui::TSearchFrm& open() {
        window = std::make_unique<ui::TSearchFrm>(ui::SearchFrmServices{
            {{adapters, pause, opener, pacing, &journal}, &endpoint, &endpoints, neighbours.get()},
            boxes,
            {journalFolder, "test-pc", &reportOpener}});
        window->show();
        return *window;
    }

    // Short waits keep the tier quick; a test whose terminals take long to answer all asks for longer.
    discovery::CyclePacing pacing{300, 2};

    // Cell text of the device table as bytes: (column, row) in the table's own numbering.
    std::string cell(int column, int row) const {
        const auto* model = window->StringGrid->model();
        // Row is tested first, so cell(0, 0) asks for horizontal section -1. Data cells lose one
        // each way: cell(3, 1) reads model row 0, column 2.
        if (row == 0) return ui::toBytes(model->headerData(column - 1, Qt::Horizontal).toString());
        if (column == 0) return ui::toBytes(model->headerData(row - 1, Qt::Vertical).toString());
        return ui::toBytes(model->index(row - 1, column - 1).data().toString());
    }
    // Counts the header row, so an empty table gives 1 and the last data row is rowCount() - 1.
    int rowCount() const { return window->StringGrid->model()->rowCount() + 1; }

    void clickRow(int row, int column = 3) {
        auto* grid = window->StringGrid;
        // visualRect answers in viewport coordinates, which is why the click goes to the viewport
        // and not the grid.
        const QRect place = grid->visualRect(grid->model()->index(row - 1, column - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, place.center());
    }
    void doubleClickRow(int row, int column = 3) {
        auto* grid = window->StringGrid;
        const QRect place = grid->visualRect(grid->model()->index(row - 1, column - 1));
        // A real double click starts with a plain click on the same cell, and the view expects
        // that press first.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, place.center());
    }

    std::vector<std::string> editorTexts() const {
        std::vector<std::string> texts;
        // The order fixes the indexes: 0 is MacS, 1-4 the IP fields, 5-8 the masks, 9-12 the GW
        // fields, then SIP1, Edit6 and Edit7.
        for (QLineEdit* f : {window->MacS, window->IP1, window->IP2, window->IP3, window->IP4, window->Mask1,
                             window->Mask2, window->Mask3, window->Mask4, window->GW1, window->GW2, window->GW3,
                             window->GW4, window->SIP1, window->Edit6, window->Edit7}) {
            texts.push_back(ui::toBytes(f->text()));
        }
        return texts;
    }

    void expectIdle() const {
        EXPECT_FALSE(window->IPRefresh->isHidden());
        EXPECT_TRUE(window->BitBtn1->isHidden());
        EXPECT_TRUE(window->ExitFrm->isEnabled());
        EXPECT_TRUE(window->Alter->isEnabled());
        EXPECT_TRUE(window->StringGrid->isEnabled());
        EXPECT_TRUE(window->GroupBox1->isEnabled());
        EXPECT_FALSE(window->session().scanRunning());
    }

    void refreshSpecific(const QString& target) {
        window->RadioButton2->click();
        // The text has to be in place before the click, which runs directly connected handlers at
        // once.
        window->Edit1->setText(target);
        window->IPRefresh->click();
    }

    // The window's journal of changes, in a folder of this test's own.
    std::vector<std::string> journalLines() const { return journal::readJournalLines(journalFolder); }
    // Also runs after a skipped test; remove_all accepts a folder that was never created.
    ~WindowTest() override { std::filesystem::remove_all(journalFolder); }

    // The object's address keeps fixtures alive together in one process apart. Declared before
    // journal, whose initializer reads it.
    std::filesystem::path journalFolder =
        std::filesystem::temp_directory_path() /
        ("ombrix-gui-journal-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    journal::FileJournal journal{{journalFolder, "test-pc", nullptr, nullptr}};
    platform::SocketUdpEndpoint endpoint;
    platform::SocketEndpointMaker endpoints;
    std::unique_ptr<platform::NeighbourProbe> neighbours = platform::makeSystemNeighbourProbe();
    FixedAdapterListing adapters;
    platform::SleepingPause pause;
    RecordingBoxes boxes;
    RecordingUrlOpener opener;
    RecordingDocumentOpener reportOpener;
    // Declared last so that it is destroyed first, while the services it was given still exist.
    std::unique_ptr<ui::TSearchFrm> window;
};

} // namespace ombrix::testing
