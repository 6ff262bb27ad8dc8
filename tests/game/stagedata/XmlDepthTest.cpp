/*
 * Checks the scan that rejects XML nested too deeply, or not readable, before it becomes a tree.
 * The scan is first called directly on texts held in memory, then through parseXml, and last
 * through xmlReader on files written to a temporary directory. Where the scan accepts a text, the
 * tree TinyXML builds from it is measured as a second opinion.
 */
#include "game/stagedata/XmlDepth.h"
#include "game/stagedata/xmlReader.h"
#include "tests/game/save/SaveFixture.h"

#include <fstream>

namespace {

std::string repeated(const std::string &text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

// The result of the parse is not checked, so a text TinyXML gives up on is measured by the tree it
// left behind.
int treeDepth(const std::string &text) {
  TiXmlDocument doc;
  doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  return xmlTreeDepth(doc);
}

TEST(XmlDepth, ShippedShapesPassAndDeepNestingIsFound) {
  EXPECT_EQ(xmlNestingProblem("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- rows -->\n<resources>\n"
                              "<row ID=\"1\" str='a &amp; b > c'>1</row><row/><![CDATA[<<>>]]></resources>"),
            "");
  // The limit is inclusive: kMaxXmlDepth open elements pass and one more does not. The elements
  // are never closed, so depth is judged on open tags alone, and the byte order mark in front is
  // skipped.
  EXPECT_EQ(xmlNestingProblem(("\xEF\xBB\xBF" + repeated("<a>", kMaxXmlDepth) + "x").c_str()), "");
  EXPECT_EQ(xmlNestingProblem(repeated("<a>", kMaxXmlDepth + 1).c_str()), "nests elements deeper than 64");
  // Each group closes what it opens, so the depth never passes 2 however many siblings follow.
  // This fails if the scan counts tags instead of levels.
  EXPECT_EQ(xmlNestingProblem(repeated("<a><b/></a>", 100000).c_str()), "");
}

// What parseXml says is wrong, and where: the scan's findings and TinyXML's own errors alike.
TEST(XmlDepth, AProblemNamesTheFileLineAndColumn) {
  const struct {
    std::string text, problem;
  } cases[] = {
      {"<resources>\n  <r ID=\"3\" str=\"33 stra=\"1\">2</r>\n</resources>",
       "f.xml:2:17: has a tag the reader cannot follow: the value of attribute str runs on to \"33 stra=\": "
       "is its "
       "closing quote missing?"},
      {"<resources>\n<r ID=\"1\">1</r>\n<r ID=\"2>2</r>\n</resources>",
       "f.xml:3:7: has a tag the reader cannot follow: the value of attribute ID runs on past a \"<\": is "
       "its "
       "closing quote missing?"},
      {"<resources>\n<r ID 1>1</r></resources>",
       "f.xml:2:4: has a tag the reader cannot follow: attribute ID has no \"=\" and value"},
      {"<a>\n\xC3</a>", "f.xml:2:1: is not UTF-8 text"},
      {"<resources>\n<r ID=\"1\">1</q>\n</resources>", "f.xml:2:"}, // TinyXML's mismatched end tag
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    TiXmlDocument doc;
    std::string problem;
    EXPECT_FALSE(parseXml(doc, c.text, TIXML_ENCODING_UTF8, "f.xml", problem));
    // Only the start is compared, so the last case can leave TinyXML's own wording open and fix
    // just the file and line.
    EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem);
  }
}

// Each text tries to make the scan see fewer open elements than TinyXML does. Either the
// scan refuses it, or TinyXML's tree stays within the limit.
TEST(XmlDepth, TheScanNeverCountsFewerLevelsThanTinyXmlBuilds) {
  const std::string deep = repeated("<a>", 200);
  const std::string cases[] = {
      repeated("<a><!-- </a> -->", 200),
      repeated("<a x=\"/>\">", 200),
      repeated("<a x='</a>'>", 200),
      repeated("<a>\xF0</a>", 200), // a lead byte that would swallow the end tag
      repeated("<a></a /></a>", 200),
      repeated("<a/ >", 200),
      repeated("<a x=y/>", 200),
      repeated("<a x=\"y\"z/>", 200),
      repeated("<a><?p > ?>", 200),
      "<?xml version=\"> <!-- \" ?>" + deep + "-->",
      "<?xml version=\"1.0?><!--\" ?>" + deep + "-->",
      "<?xml a\"b version=\"?>" + deep + "\"?>",
      repeated("<a><?xml version='</a>'?>", 200),
      repeated("</a>", 300) + deep,
      repeated("<a>&#x</a>;", 200),
      repeated("<a><![CDATA[</a>]]>", 200),
      repeated("<a \xEF\xBB\xBF/>", 200),
      repeated("<a x = \"1\"\xEF\xBB\xBF/>", 200),
      repeated("<1\"><a>", 200),
      repeated("<_a>", 200) + std::string(1, '\0') + repeated("</_a>", 200),
  };
  // Both sides get the text through c_str(), so for the text with a zero byte in the middle both
  // stop there, with 200 elements still open.
  for (const std::string &text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    if (xmlNestingProblem(text.c_str()).empty()) {
      EXPECT_LE(treeDepth(text), kMaxXmlDepth);
    }
  }
}

using XmlReaderDepthTest = SaveFixture;

TEST_F(XmlReaderDepthTest, AStageFileNestedAHundredThousandDeepIsRefusedWithALogLine) {
  std::filesystem::create_directories(dir_ + "/xml");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read. The column in the log follows from the text: resources is level 1, so the 64th <a> is
  // level 65 and starts at 11 + 63 * 3 + 1 = 201.
  std::ofstream(dir_ + "/xml/check_point.xml") << "<resources>" + repeated("<a>", 100000) + "1";
  tv::FileUtils::shared().setSearchPaths({dir_});
  EXPECT_EQ(xmlReader().getxmlDataCount(1, "xml/check_point.xml"), 0);
  EXPECT_TRUE(
      logged("xml: xml/check_point.xml:1:201: nests elements deeper than 64 (the file cannot be read)"));
}

TEST_F(XmlReaderDepthTest, ATextThatIsNotUtf8IsRefused) {
  std::filesystem::create_directories(dir_ + "/xml");
  // 0xC3 opens a two-byte UTF-8 sequence, but the quote after it is no continuation byte.
  std::ofstream(dir_ + "/xml/juqing.xml") << "<resources><r ID=\"1\" str=\"\xC3\">1</r></resources>";
  tv::FileUtils::shared().setSearchPaths({dir_});
  EXPECT_TRUE(xmlReader().getxmlPlotData(1, "xml/juqing.xml").empty());
  EXPECT_TRUE(logged("is not UTF-8 text"));
}

} // namespace
