/*
 * Checks the state string, a run of "tag:value;" fields kept in the strData column of UERLOCK.
 * Some tests call ReadStrData and WriteStrData directly on short texts. The others go through the
 * load and update methods, which fetch the string from the save, work on one field and, for
 * updates, store the result. Each test starts from a newly made save, and many expected strings
 * are kFirstRunStateString with single fields replaced, so a stray change to another field fails
 * too.
 */
#include "game/save/SaveSchema.h"
#include "tests/game/save/SaveFixture.h"

namespace {

// `text` with the first `from` replaced by `to`.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
  // Only the first match is replaced. A leading ";" in the patterns passed in ties a short tag to
  // the start of a field, so that "2:" cannot match inside "12:". If nothing matches, the failure
  // is reported and the text returned unchanged, because string::replace would throw on npos.
  size_t pos = text.find(from);
  EXPECT_NE(pos, std::string::npos) << from;
  return pos == std::string::npos ? text : text.replace(pos, from.size(), to);
}

std::string firstRunWith(const std::string &from, const std::string &to) {
  return replaced(kFirstRunStateString, from, to);
}

class StateStringTest : public SaveFixture {
protected:
  // The base SetUp has to come first, since CreateDataBase works in the environment it prepares.
  // The save must exist before store() is used, which updates the row of UERLOCK and never inserts
  // one.
  void SetUp() override {
    SaveFixture::SetUp();
    CreateDataBase();
  }

  // The table holds a single row, so the update needs no "where". The text is bound as a
  // parameter, which lets it hold any quotes, and the database is closed again because the methods
  // under test open it themselves.
  void store(const std::string &text) {
    Database::initDB("tav.db");
    Database::ModifyData("update UERLOCK set strData = ?", {text});
    Database::closeDB();
  }

  std::string stored() const { return value("select strData from UERLOCK"); }
};

struct ReadCase {
  const char *text;
  const char *tag;
  const char *value;
};

// A tag counts only at the start of a field or directly after "S:", where the entry of map 1 sits.
// In "M:1;11:42;P1:3;" the characters "1:" occur twice, but neither place starts a field, so the
// result is empty.
TEST_F(StateStringTest, ReadStrDataTakesTheValueOfTheFieldThatStartsWithTheTag) {
  const ReadCase cases[] = {
      {"H:5;W:2000000;", "W:", "2000000"},
      {"H:5;W:2000000", "W:", "2000000"},         // a last field without its ";"
      {kFirstRunStateString, "1:", "1000000000"}, // the map 1 entry follows "S:"
      {kFirstRunStateString, "2:", "00000"},
      {kFirstRunStateString, "13:", "000000000"},
      {"C:4;L:0;C1:7;", "C1:", "7"},
      {"C:4;L:0;C1:7;", "C:", "4"},
      // Missing fields never read a longer tag's value.
      {"S:1:100;12:333333;K2:4;P12:5;", "2:", ""},
      {"M:1;11:42;P1:3;", "1:", ""},
      {"H:5;", "G:", ""},
      {"", "H:", ""},
  };
  for (const ReadCase &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.tag);
    EXPECT_EQ(data_.ReadStrData(c.text, c.tag), c.value);
  }
}

struct WriteCase {
  const char *text;
  const char *tag;
  const char *value;
  const char *result;
};

// The result is read from m_strData, so the cases need no save. A missing field is placed by the
// fixed order and not by text order: "2:" lands between "1:" and "3:", ahead of "12:". When the
// map 1 entry is the missing one, its "S:" prefix is written with it.
TEST_F(StateStringTest, WriteStrDataReplacesOneFieldAndKeepsTheRest) {
  const WriteCase cases[] = {
      {"H:5;W:2000000;G:0;", "W:", "2100000", "H:5;W:2100000;G:0;"},
      {"H:5;G:0;", "G:", "7", "H:5;G:7;"},
      {"H:5;G:0", "G:", "7", "H:5;G:7;"},
      {"S:1:100;2:00;12:000;", "2:", "11", "S:1:100;2:11;12:000;"},
      {"S:1:100;2:00;", "1:", "400", "S:1:400;2:00;"},
      // A missing field goes where the fixed order puts it, and no other field changes.
      {"H:5;W:2000000;", "G:", "7", "H:5;W:2000000;G:7;"},
      {"H:5;W:2000000;", "M:", "1", "M:1;H:5;W:2000000;"},
      {"M:1;S:1:10;3:0;12:000;", "2:", "11", "M:1;S:1:10;2:11;3:0;12:000;"},
      {"M:1;2:00;11:0;", "1:", "10", "M:1;S:1:10;2:00;11:0;"},
      {"M:1;S:1:10;", "P13:", "2", "M:1;S:1:10;P13:2;"},
      {"C1:3;", "C:", "2", "C:2;C1:3;"},
      {"", "H:", "5", "H:5;"},
  };
  for (const WriteCase &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.tag);
    data_.WriteStrData(c.text, c.tag, c.value);
    EXPECT_EQ(data_.m_strData, c.result);
  }
}

// The same entry is read in two ways. GetSmallMapStr2 gives the stored digits, and m_iSmallMapStr
// gives each of them less one, so "1000000000" becomes 0 followed by nine times -1.
TEST_F(StateStringTest, FirstRunStageEntryOfTheFirstMap) {
  data_.LoadSmallMapOnLine("MapShanMai");
  EXPECT_EQ(data_.m_iSmallMapStr, (std::vector<int>{0, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(data_.GetSmallMapStr2(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The value comes before the stage number, and stages count from 1. Activation puts "-" before the
// stage's digit, which turns "4000000000" into "-4000000000". Loading reports the mark in
// m_iSmallActivate and the value without its sign in m_iSmallMapStr, here 4 - 1 = 3.
TEST_F(StateStringTest, StageEntriesAreRewrittenItemByItem) {
  data_.UpDateSmallMapOnLine("MapShanMai", 4, 1);
  EXPECT_EQ(stored(), firstRunWith("S:1:1000000000;", "S:1:4000000000;"));
  data_.UpDateActivateOnLine("MapShanMai", 1);
  EXPECT_EQ(stored(), firstRunWith("S:1:1000000000;", "S:1:-4000000000;"));
  data_.LoadDateActivateOnLine("MapShanMai");
  EXPECT_EQ(data_.m_iSmallActivate, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(data_.m_iSmallMapStr[0], 3);

  // A new value keeps the activation mark; activating twice changes nothing.
  data_.UpDateSmallMapOnLine("MapShanMai", 2, 1);
  data_.UpDateActivateOnLine("MapShanMai", 1);
  data_.UpDateSmallMapOnLine("MapShanMai", 1, 2);
  EXPECT_EQ(stored(), firstRunWith("S:1:1000000000;", "S:1:-2100000000;"));
}

// The entries differ in length, five items for map 2, six for map 12 and nine for map 13, so a
// stage number has to be applied to the right entry. Stage 2 of "00000" set to 3 gives "03000".
TEST_F(StateStringTest, EveryMapHasItsOwnEntryAndActivationsOfTheLaterMapsAreKept) {
  data_.UpDateSmallMapOnLine("MapPingYuan", 3, 2);
  data_.UpDateSmallMapOnLine("Map12", 2, 6);
  data_.UpDateSmallMapOnLine("Map13", 1, 1);
  data_.UpDateActivateOnLine("Map13", 1);
  // Each replacement works on the result of the one before, so the final text holds all three
  // changes.
  std::string expected = firstRunWith(";2:00000;", ";2:03000;");
  expected = replaced(expected, ";12:000000;", ";12:000002;");
  expected = replaced(expected, ";13:000000000;", ";13:-100000000;");
  EXPECT_EQ(stored(), expected);
  data_.LoadDateActivateOnLine("Map13");
  EXPECT_EQ(data_.m_iSmallActivate, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Here the index comes first and counts from 0, unlike the stage methods: (1, 1) sets the second
// digit of "M:". The two weapon writes set digits 0 and 3 and give "1002000".
TEST_F(StateStringTest, DigitFieldsChangeOneDigit) {
  data_.UpDateBigMapOnLine(1, 1);
  EXPECT_EQ(stored(), firstRunWith("M:1000000000000;", "M:1100000000000;"));
  data_.LoadBigMapOnLine();
  EXPECT_EQ(data_.GetBigMapOnLine(), "1100000000000");

  data_.UpDataWeaponOnline(0, 1);
  data_.UpDataWeaponOnline(3, 2);
  data_.LoadWeaponOnline(3);
  EXPECT_EQ(data_.GetWeaponOnLine(), 2);
  EXPECT_NE(stored().find(";W:1002000;"), std::string::npos);
}

TEST_F(StateStringTest, NumberFieldsReadAndWriteTheirOwnField) {
  // C and C1 get different values, so a tag that matched the wrong one of the two would show.
  store(replaced(firstRunWith(";C:0;", ";C:3;"), ";C1:0;", ";C1:7;"));
  data_.LoadCommonQuestOnLine("C1");
  EXPECT_EQ(data_.m_iCommonQuest, 7);
  data_.LoadCurMapOnLine();
  EXPECT_EQ(data_.m_iCurMapOnLine, 3);

  store(kFirstRunStateString);
  data_.m_iGold = 1250;
  data_.UpDataGoldOnline("G");
  EXPECT_EQ(stored(), firstRunWith(";G:0;", ";G:1250;"));
  // The member is cleared so that the 1250 can only have come from the save.
  data_.m_iGold = 0;
  data_.LoadGoldOnline("G");
  EXPECT_EQ(data_.m_iGold, 1250);

  data_.m_iHpOnLine = 2;
  data_.UpDateHpOnLineData(false);
  data_.m_iCurMapOnLine = 4;
  data_.UpDataCurMapOnLine();
  data_.m_iCommonQuest = 12;
  data_.UpDataCommonQuestOnLine("P2");
  std::string expected = firstRunWith(";G:0;", ";G:1250;");
  expected = replaced(expected, ";H:5;", ";H:2;");
  expected = replaced(expected, ";C:0;", ";C:4;");
  expected = replaced(expected, ";P2:0;", ";P2:12;");
  EXPECT_EQ(stored(), expected);
  data_.LoadHPOnLine();
  EXPECT_EQ(data_.m_iHpOnLine, 2);
  data_.LoadPeopleOnline();
  EXPECT_EQ(data_.m_strPeopleOnLine, "200");
}

// m_strData is not a cache that can be relied on: the load must return the stored 4 and not the 1
// held in memory, and the update must start from the stored fields, or "H:4;" would be lost.
TEST_F(StateStringTest, EveryOperationReadsTheSaveFirst) {
  data_.m_strData = "H:1;";
  store("H:4;G:9;");
  data_.LoadHPOnLine();
  EXPECT_EQ(data_.m_iHpOnLine, 4);
  data_.m_strData = "stale";
  data_.m_iGold = 10;
  data_.UpDataGoldOnline("G");
  EXPECT_EQ(stored(), "H:4;G:10;");
}

TEST_F(StateStringTest, AStringFromTheServiceWithFieldsMissingIsCompletedWithoutHarm) {
  // What a service may hand back: only some of the fields.
  store("H:5;W:2000000;");
  data_.LoadBigMapOnLine();
  EXPECT_EQ(data_.GetBigMapOnLine(), "");
  data_.LoadSmallMapOnLine("MapPingYuan");
  EXPECT_TRUE(data_.GetSmallMapStr2().empty());
  data_.LoadGoldOnline("G");
  EXPECT_EQ(data_.m_iGold, 0);

  // Writing creates the missing fields and pads with zeros up to the position asked for, so stage
  // 3 of an absent entry set to 1 becomes "001". Map 2's entry gets no "S:", which belongs to map
  // 1.
  data_.UpDateBigMapOnLine(0, 2);
  data_.UpDateSmallMapOnLine("MapPingYuan", 1, 3);
  data_.m_iGold = 40;
  data_.UpDataGoldOnline("G");
  EXPECT_EQ(stored(), "M:2;2:001;H:5;W:2000000;G:40;");
  EXPECT_TRUE(logged("no field G:"));
}

// Without a ";" put in first, the new field would run into the value before it, as in
// "W:2000000G:7;". The check is that the value can be read back, not the exact text.
TEST_F(StateStringTest, AFieldAddedToATextCutShortCanBeReadBack) {
  // The service's string lost its last ";" (and, in the second, the one before "S:").
  const std::pair<const char *, const char *> cases[] = {{"H:5;W:2000000", "G:"}, {"xS:1:10;H:5;", "M:"}};
  for (auto [text, tag] : cases) {
    SCOPED_TRACE(text);
    data_.WriteStrData(text, tag, "7");
    EXPECT_EQ(data_.ReadStrData(data_.m_strData, tag), "7") << data_.m_strData;
  }
}

TEST_F(StateStringTest, DamagedValuesReadAsZeroAndAreRepairedWhenWritten) {
  // Each field is damaged differently. On reading, letters give 0, a number too large for an int
  // stops at 2147483647, and the stray "?" between the stage items is skipped.
  store("M:1x00;S:1:1?-2;H:abc;W:2;G:99999999999999;");
  data_.LoadHPOnLine();
  EXPECT_EQ(data_.m_iHpOnLine, 0);
  data_.LoadWeaponOnline(1);
  EXPECT_EQ(data_.GetWeaponOnLine(), 0) << "beyond the digits";
  data_.LoadWeaponOnline(-1);
  EXPECT_EQ(data_.GetWeaponOnLine(), 0);
  data_.LoadGoldOnline("G");
  EXPECT_EQ(data_.m_iGold, 2147483647);
  data_.LoadSmallMapOnLine("MapShanMai");
  EXPECT_EQ(data_.GetSmallMapStr2(), (std::vector<int>{1, -2}));

  // Writing tidies only the field it touches. "1x00" with digit 3 set becomes "1001", "2" with
  // digit 2 set is padded to "201", and "1?-2" with stage 1 set to 3 becomes "3-2". H and G are
  // not written and keep their text.
  data_.UpDateBigMapOnLine(3, 1);
  data_.UpDataWeaponOnline(2, 1);
  data_.UpDateSmallMapOnLine("MapShanMai", 3, 1);
  EXPECT_EQ(stored(), "M:1001;S:1:3-2;H:abc;W:201;G:99999999999999;");
}

TEST_F(StateStringTest, WritesOutsideTheFormatAreRefused) {
  store(kFirstRunStateString);
  data_.UpDateSmallMapOnLine("MapShanMai", 10, 1); // two digits would run into stage 2
  // Stage 0 is out of range because stages count from 1. The calls below add an unknown map, a
  // negative index and a value of two digits, and the stored string must come through all of them
  // unchanged.
  data_.UpDateSmallMapOnLine("MapShanMai", 2, 0);
  data_.UpDateSmallMapOnLine("NoSuchMap", 2, 1);
  data_.UpDateActivateOnLine("NoSuchMap", 1);
  data_.UpDateBigMapOnLine(-1, 1);
  data_.UpDataWeaponOnline(0, 12);
  EXPECT_EQ(stored(), kFirstRunStateString);
  data_.LoadSmallMapOnLine("NoSuchMap");
  EXPECT_TRUE(data_.m_iSmallMapStr.empty());
}

TEST_F(StateStringTest, AValueHoldingASeparatorOrNulIsRefusedAndAddsNoField) {
  // Either separator could make part of a value look like another field. The length 6 is needed
  // for the third text, as a string built from the bare literal would end at the NUL.
  const std::string values[] = {"5;G:999", "5:1", std::string("5\0;X:1", 6), ";"};
  for (const std::string &bad : values) {
    SCOPED_TRACE(bad);
    data_.WriteStrData("H:5;W:2000000;G:0;", "G:", bad);
    EXPECT_EQ(data_.m_strData, "H:5;W:2000000;G:0;");
  }
  // Through a writer, the stored string keeps its fields.
  store(kFirstRunStateString);
  data_.m_iGold = 7;
  data_.UpDataGoldOnline("G");
  data_.LoadDataStrData();
  // A refused write leaves m_strData as it was loaded, so storing it afterwards keeps the gold of
  // 7 just written.
  data_.WriteStrData(data_.m_strData, "R:", "2;G:9999");
  data_.UpDataStrData(data_.m_strData);
  EXPECT_EQ(stored(), firstRunWith("G:0;", "G:7;"));
  EXPECT_TRUE(logged("refused"));
}

} // namespace
