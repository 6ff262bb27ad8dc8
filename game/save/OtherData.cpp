// The player state's loaders and writers on the single-row save tables. The state string's
// fields are in OtherDataOnline.cpp.
#include "game/save/OtherData.h"

#include "engine/base/Log.h"
#include "game/save/Database.h"

OtherData *g_pOtherData = nullptr;

namespace {

void writeTextNow(const std::string &sql, const std::string &text) {
  // SQLite would keep the NUL, but every reader of a column stops at it.
  if (text.find('\0') != std::string::npos) {
    tv::log("save: \"%s\" refused: the text holds a NUL", sql.c_str());
    return;
  }
  Database::initDB(kSaveFile);
  Database::ModifyData(sql, {text});
  Database::closeDB();
}

} // namespace

void OtherData::LoadOtherDataToSql() {
  Database::initDB(kSaveFile);
  Database::getOtherDataInfo("select * from Otherdata");
  Database::getCargeerageDataInfo("select * from CareerPage");
  Database::closeDB();
}

void OtherData::LoadPeopleToSql() {
  Database::initDB(kSaveFile);
  Database::getWeapon("select * from Weapon");
  Database::closeDB();
}

void OtherData::LoadQuestToSql() {
  Database::initDB(kSaveFile);
  Database::getQuest("select * from Quest");
  Database::closeDB();
}

void OtherData::LoadTimeDataToSql() {
  Database::initDB(kSaveFile);
  Database::getLastTime("select * from LocaTime");
  Database::closeDB();
}

void OtherData::LoadDataStrData() {
  Database::initDB(kSaveFile);
  Database::getDataStrData("select * from 'UERLOCK'");
  Database::closeDB();
}

void OtherData::LoadDateActivate(const std::string &table) {
  Database::initDB(kSaveFile);
  Database::getDataInfo("select * from " + sqlQuote(table));
  Database::closeDB();
}

void OtherData::UpDateOtherData() {
  WriteToSave(
      sqlFormat("update Otherdata set Gold = %d,Fruit = %d,Timer = %d,Arrangement = %d,SmallBomb = %d,"
                "BigBomb = %d",
                m_iGold, m_iFruit, m_iTimer, m_iArrangement, m_iSmallBomb, m_iBigBomb));
}

void OtherData::UpDateHpData() {
  WriteToSave(sqlFormat("update Otherdata set Hp = %d", m_iHp));
}
void OtherData::UpDateCurMapPageIndexData() {
  WriteToSave(sqlFormat("update Otherdata set curMapPageIndex = %d", m_iCurMapPageIndex));
}
void OtherData::UpDateLastTime() {
  WriteToSave(sqlFormat("update LocaTime set dataLastTime = %d", m_iDataLastTime));
}
void OtherData::UpDateLineTime() {
  WriteToSave(sqlFormat("update LocaTime set onLineTime = %d", m_iOnLineTime));
}

void OtherData::UpDateP1Data() {
  WriteToSave(sqlFormat("update Quest set P1 = %d", m_iP1));
}
void OtherData::UpDateP2Data() {
  WriteToSave(sqlFormat("update Quest set P2 = %d", m_iP2));
}
void OtherData::UpDateP3Data() {
  WriteToSave(sqlFormat("update Quest set P3 = %d", m_iP3));
}
void OtherData::UpDateP4Data() {
  WriteToSave(sqlFormat("update Quest set P4 = %d", m_iP4));
}
void OtherData::UpDateP5Data() {
  WriteToSave(sqlFormat("update Quest set P5 = %d", m_iP5));
}
void OtherData::UpDateP6Data() {
  WriteToSave(sqlFormat("update Quest set P6 = %d", m_iP6));
}
void OtherData::UpDateP7Data() {
  WriteToSave(sqlFormat("update Quest set P7 = %d", m_iP7));
}
void OtherData::UpDateP8Data() {
  WriteToSave(sqlFormat("update Quest set P8 = %d", m_iP8));
}
void OtherData::UpDateP9Data() {
  WriteToSave(sqlFormat("update Quest set P9 = %d", m_iP9));
}
void OtherData::UpDateP10Data() {
  WriteToSave(sqlFormat("update Quest set P10 = %d", m_iP10));
}
void OtherData::UpDateP11Data() {
  WriteToSave(sqlFormat("update Quest set P11 = %d", m_iP11));
}
void OtherData::UpDateP12Data() {
  WriteToSave(sqlFormat("update Quest set P12 = %d", m_iP12));
}
void OtherData::UpDateP13Data() {
  WriteToSave(sqlFormat("update Quest set P13 = %d", m_iP13));
}
void OtherData::UpDateLData() {
  WriteToSave(sqlFormat("update Quest set L = %d", m_iL));
}
void OtherData::UpDateVData() {
  WriteToSave(sqlFormat("update Quest set V = %d", m_iV));
}
void OtherData::UpDateTData() {
  WriteToSave(sqlFormat("update Quest set T = %d", m_iT));
}
void OtherData::UpDateK1Data() {
  WriteToSave(sqlFormat("update Quest set K1 = %d", m_iK1));
}
void OtherData::UpDateK2Data() {
  WriteToSave(sqlFormat("update Quest set K2 = %d", m_iK2));
}
void OtherData::UpDateC1Data() {
  WriteToSave(sqlFormat("update Quest set C1 = %d", m_iC1));
}
void OtherData::UpDateC2Data() {
  WriteToSave(sqlFormat("update Quest set C2 = %d", m_iC2));
}

void OtherData::UpDateAccountIDData() {
  // The text is bound to the question mark, so it must not go through sqlQuote, whose added quotes
  // would be stored with it.
  writeTextNow("update Otherdata set accountID = ?", m_strAccountID);
}
void OtherData::UpDatePlayNameData() {
  writeTextNow("update Otherdata set PlayName = ?", m_strPlayName);
}

void OtherData::UpDateActivate(const std::string &table, int id) {
  WriteToSave(sqlFormat("update %s set jihuo = %d where ID = %d", sqlQuote(table).c_str(), 1, id));
}

void OtherData::UpDataStrData(const std::string &text) {
  // Stores the argument, not m_strData, which is left as it is.
  writeTextNow("update UERLOCK set strData = ?", text);
}

namespace {

void writeOrCollect(OtherData &data, bool batch, const std::string &sql) {
  if (batch)
    data.m_strSql += sql + ";";
  else
    WriteToSave(sql);
}

} // namespace

void OtherData::UpDateGoleData(bool batch) {
  writeOrCollect(*this, batch, sqlFormat("update Otherdata set Gold = %d", m_iGold));
}
void OtherData::UpDatePr01Data(bool batch) {
  writeOrCollect(*this, batch, sqlFormat("update Otherdata set pr01 = %d", m_iPr01));
}
void OtherData::UpDateWeapon01Data(bool batch) {
  writeOrCollect(*this, batch, sqlFormat("update Otherdata set weapon01 = %d", m_iWeapon01));
}
void OtherData::UpDateWeapon02Data(bool batch) {
  writeOrCollect(*this, batch, sqlFormat("update Otherdata set weapon02 = %d", m_iWeapon02));
}
void OtherData::UpDateWeapon03Data(bool batch) {
  writeOrCollect(*this, batch, sqlFormat("update Otherdata set weapon03 = %d", m_iWeapon03));
}
void OtherData::UpDateWeapon04Data(bool batch) {
  writeOrCollect(*this, batch, sqlFormat("update Otherdata set weapon04 = %d", m_iWeapon04));
}
void OtherData::UpDateWeapon05Data(bool batch) {
  writeOrCollect(*this, batch, sqlFormat("update Otherdata set weapon05 = %d", m_iWeapon05));
}
void OtherData::UpDateWeapon06Data(bool batch) {
  writeOrCollect(*this, batch, sqlFormat("update Otherdata set weapon06 = %d", m_iWeapon06));
}
void OtherData::UpDateWeapon07Data(bool batch) {
  writeOrCollect(*this, batch, sqlFormat("update Otherdata set weapon07 = %d", m_iWeapon07));
}
void OtherData::UpDateAvatarIDData(bool batch) {
  writeOrCollect(*this, batch, sqlFormat("update Otherdata set avatarID = %d", m_iAvatarID));
}
void OtherData::UpDateTypeWeaponData(bool batch) {
  writeOrCollect(*this, batch, sqlFormat("update Weapon set typeWeapon = %d", m_iTypeWeapon));
}
void OtherData::UpDateLockPeopleData(bool batch) {
  writeOrCollect(*this, batch, sqlFormat("update Weapon set lockPeople = %d", m_iLockPeople));
}

void OtherData::MyInit() {
  Database::initDB(kSaveFile);
  m_strSql.clear();
}

void OtherData::MyModModifyData() {
  if (!Database::isOpen())
    Database::initDB(kSaveFile);
  Database::ModifyData(m_strSql);
}

void OtherData::MyClose() {
  Database::closeDB();
}
