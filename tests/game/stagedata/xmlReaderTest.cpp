/*
 * Reads rows by key through xmlReader and checks the flat lists of strings it returns, in which
 * every row takes a fixed number of places: 14 for getxmlData, 8 for getxmlData2 and 10 for
 * getxmlPlotData. A reader gathers rows over its calls, so tests that need one result alone use a
 * fresh reader. Some tests read the prepared XML files, others write their own into a temporary
 * directory and rewrite them between reads.
 */
#include "game/stagedata/xmlReader.h"
#include "tests/game/save/SaveFixture.h"

#include <fstream>

namespace {

using xmlReaderTest = SaveFixture;

// Picks one value out of each row of a flat list. With perRow 8 and index 0, a list of 16 gives
// elements 0 and 8. An incomplete row at the end is left out, and index must be below perRow.
std::vector<std::string> column(const std::vector<std::string> &list, size_t perRow, size_t index) {
  std::vector<std::string> values;
  for (size_t row = 0; row + perRow <= list.size(); row += perRow)
    values.push_back(list[row + index]);
  return values;
}

TEST_F(xmlReaderTest, InterleavedRowsAreFilteredByKeyInDocumentOrder) {
  std::vector<std::string> rows = xmlReader().getxmlData(2, "xml/check_point.xml");
  ASSERT_EQ(rows.size(), 3u * 14);
  EXPECT_EQ(column(rows, 14, 0), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(column(rows, 14, 10), (std::vector<std::string>{"2001", "2002", "2003"})); // "stri"
  EXPECT_EQ(column(rows, 14, 13), (std::vector<std::string>{"60", "0", "60"}));        // "value3"
}

TEST_F(xmlReaderTest, ASecondCallOnOneReaderAppendsToTheFirst) {
  xmlReader reader;
  std::vector<std::string> first = reader.getxmlData(2, "xml/check_point.xml");
  std::vector<std::string> both = reader.getxmlData(3, "xml/check_point.xml");
  // Key 3 has two rows, so 28 values follow those of key 2. Place 10 of the first added row is the
  // "stri" column.
  ASSERT_EQ(both.size(), first.size() + 2 * 14);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), both.begin()));
  EXPECT_EQ(both[first.size() + 10], "3001");
}

TEST_F(xmlReaderTest, CountsRowsOfAKey) {
  xmlReader reader;
  // Unlike the row lists, counts do not add up over calls on one reader: each answer is for its
  // own key and file alone.
  EXPECT_EQ(reader.getxmlDataCount(1, "xml/check_point.xml"), 7);
  EXPECT_EQ(reader.getxmlDataCount(1, "xml/task_set.xml"), 6);
  EXPECT_EQ(reader.getxmlDataCount(13, "xml/check_point.xml"), 2);
  EXPECT_EQ(reader.getxmlDataCount(14, "xml/check_point.xml"), 0);
}

TEST_F(xmlReaderTest, CountsFollowTheFileAsItIsNow) {
  std::filesystem::create_directories(dir_ + "/xml");
  tv::FileUtils::shared().setSearchPaths({dir_});
  // Each call truncates the file, and the stream closes before the lambda returns, so the next
  // read sees the new rows in full.
  auto write = [&](const std::string &rows) {
    std::ofstream(dir_ + "/xml/check_point.xml") << "<resources>" << rows << "</resources>";
  };
  write("<r>1</r><r>2</r><r>1</r>");
  xmlReader reader;
  EXPECT_EQ(reader.getxmlDataCount(1, "xml/check_point.xml"), 2);
  EXPECT_EQ(reader.getxmlDataCount(2, "xml/check_point.xml"), 1);
  write("<r>2</r><r>2</r>");
  // The same reader is asked again on purpose: a count remembered from the first version would
  // still give 2 here.
  EXPECT_EQ(reader.getxmlDataCount(1, "xml/check_point.xml"), 0);
  EXPECT_EQ(reader.getxmlDataCount(2, "xml/check_point.xml"), 2);
  std::filesystem::remove(dir_ + "/xml/check_point.xml");
  EXPECT_EQ(reader.getxmlDataCount(2, "xml/check_point.xml"), 0);
}

TEST_F(xmlReaderTest, RowsFollowTheFileAsItIsNowAndEveryReadOfAFaultyOneSaysSo) {
  std::filesystem::create_directories(dir_ + "/xml");
  tv::FileUtils::shared().setSearchPaths({dir_});
  auto write = [&](const std::string &rows) {
    std::ofstream(dir_ + "/xml/set.xml") << "<resources>" << rows << "</resources>";
  };
  write("<r ID=\"a\">1</r>");
  // A new reader for each read keeps the earlier rows out of the result.
  EXPECT_EQ(column(xmlReader().getxmlData2(1, "xml/set.xml"), 8, 0), (std::vector<std::string>{"a"}));
  write("<r ID=\"b\">1</r><r ID=\"c\">1</r>");
  EXPECT_EQ(column(xmlReader().getxmlData2(1, "xml/set.xml"), 8, 0), (std::vector<std::string>{"b", "c"}));
  // A row without text has key 0, so it is asked for under 0 below.
  write("<r ID=\"d\"></r>");
  for (int read = 0; read < 2; ++read) {
    SCOPED_TRACE(read);
    // The log is emptied before each read, so the second pass succeeds only if that read reports
    // the fault again.
    log_.lines.clear();
    EXPECT_EQ(column(xmlReader().getxmlData2(0, "xml/set.xml"), 8, 0), (std::vector<std::string>{"d"}));
    EXPECT_TRUE(logged("set.xml row 0 has no key"));
  }
}

TEST_F(xmlReaderTest, KeysAreReadLikeAtoi) {
  xmlReader reader;
  // The rows without text and with the key "abc" are key 0; " 7" is 7, "-3" is -3.
  EXPECT_EQ(reader.getxmlDataCount(0, "xml/faulty.xml"), 2);
  EXPECT_EQ(reader.getxmlDataCount(7, "xml/faulty.xml"), 1);
  EXPECT_EQ(reader.getxmlDataCount(-3, "xml/faulty.xml"), 1);
  EXPECT_EQ(column(reader.getxmlData2(0, "xml/faulty.xml"), 8, 0), (std::vector<std::string>{"3", "4"}));
  EXPECT_TRUE(logged("faulty.xml row 2 has no key"));
}

TEST_F(xmlReaderTest, AMissingAttributeReadsAsEmptyAndKeepsTheRowInPlace) {
  std::vector<std::string> rows = xmlReader().getxmlData2(1, "xml/faulty.xml");
  ASSERT_EQ(rows.size(), 16u);
  // Values 8 to 15 are the second row. The missing stra leaves an empty string in its place, so
  // the values after it keep their positions.
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 8, rows.end()),
            (std::vector<std::string>{"2", "a", "", "c", "d", "e", "f", "g"}));
  EXPECT_TRUE(logged("faulty.xml row 1 has no attribute stra"));
}

TEST_F(xmlReaderTest, MissingUnreadableOrRootlessFilesHaveNoRows) {
  for (const char *file : {"xml/absent.xml", "xml/broken.xml", "xml/noresources.xml"}) {
    SCOPED_TRACE(file);
    xmlReader reader;
    // The rows and the count are asked of one reader, so a failed read must also leave nothing
    // behind for the next call.
    EXPECT_TRUE(reader.getxmlData(1, file).empty());
    EXPECT_TRUE(reader.getxmlData2(1, file).empty());
    EXPECT_TRUE(reader.getxmlPlotData(1, file).empty());
    EXPECT_EQ(reader.getxmlDataCount(1, file), 0);
  }
  EXPECT_TRUE(logged("xml: xml/broken.xml:"));
  EXPECT_TRUE(logged("(the file cannot be read)"));
}

TEST_F(xmlReaderTest, PlotRowsKeepTheirTextAndHaveAListOfTheirOwn) {
  xmlReader reader;
  std::vector<std::string> plot = reader.getxmlPlotData(1, "xml/juqing.xml");
  // Two rows of key 1 at 10 values each. Index 15 below is value 5 of the second row, which is
  // empty.
  ASSERT_EQ(plot.size(), 20u);
  EXPECT_EQ(plot[4], "你好，旅人");
  EXPECT_EQ(plot[5], "山脉");
  EXPECT_EQ(plot[15], "");
  // Three rows of set.xml and nothing else: the 20 plot values are not in front of them. The plot
  // list still grows by itself, from 20 to 30 with the one row of key 2.
  EXPECT_EQ(reader.getxmlData2(2, "xml/set.xml").size(), 3u * 8) << "the common list is apart";
  EXPECT_EQ(reader.getxmlPlotData(2, "xml/juqing.xml").size(), 30u);
}

} // namespace
