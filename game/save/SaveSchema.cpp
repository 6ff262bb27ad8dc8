#include "game/save/SaveSchema.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "game/online/HostBridge.h"
#include "game/save/Database.h"
#include "game/stagedata/StageRecords.h"
#include "game/stagedata/xmlReader.h"

#include <functional>

const char kFirstRunStateString[] =
    "M:1000000000000;S:1:1000000000;2:00000;3:00000;4:0000000000;5:0000000000;6:0000000000;7:00000;8:00000;"
    "9:00000000000;10:0000000000;11:00000;12:000000;13:000000000;H:5;W:2000000;G:0;B:0;R:200;C:0;L:0;V:0;T:0;"
    "K1:0;K2:0;C1:0;C2:0;P1:0;P2:0;P3:0;P4:0;P5:0;P6:0;P7:0;P8:0;P9:0;P10:0;P11:0;P12:0;P13:0;";

namespace {

const char kCheckPointFile[] = "xml/check_point.xml";

struct Table {
  const char *name;
  const char *columns;               // after the ID column
  std::function<std::string()> rows; // the INSERT statements, each ending in ";"
};

std::string createStatement(const Table &table) {
  return sqlFormat("create table %s(ID integer primary key autoincrement,%s);", table.name, table.columns);
}

std::string repeated(const std::string &statement, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += statement;
  return text;
}

const char kStageColumns[] = "Easy integer,Normal integer,Hard integer,EasyStarsNum integer,"
                             "NormalStarsNum integer,HardStarsNum integer,jihuo integer";

Table stageTable(int mapNumber) {
  return {MapTableName(mapNumber), kStageColumns, [mapNumber] {
            int stages = xmlReader().getxmlDataCount(mapNumber, kCheckPointFile);
            std::string rows;
            for (int stage = 1; stage <= stages; ++stage) {
              // Only the first stage of the first map starts open.
              int easy = mapNumber == 1 && stage == 1 ? 1 : 0;
              rows +=
                  sqlFormat("insert into %s(Easy,Normal,Hard,EasyStarsNum,NormalStarsNum,HardStarsNum,jihuo) "
                            "values(%d,0,0,0,0,0,0);",
                            MapTableName(mapNumber), easy);
            }
            return rows;
          }};
}

std::string otherdataRow() {
  std::string accountID = hashedDeviceID();
  std::string playName = "user" + accountID.substr(0, 6);
  return "insert into Otherdata(Gold,Fruit,Timer,Arrangement,SmallBomb,BigBomb,curMapPageIndex,Hp,HpOnLine,"
         "pr01,weapon01,weapon02,weapon03,weapon04,weapon05,weapon06,weapon07,accountID,PlayName,avatarID) "
         "values(500,30,50,50,50,50,0,5,5,0,0,0,0,0,0,0,0," +
         sqlQuote(accountID) + "," + sqlQuote(playName) + ",0);";
}

std::string magicBeastRows() {
  std::string rows;
  for (int color : {1, 2, 2, 3, 4, 4, 5, 6})
    rows += sqlFormat("insert into MagicBeast(Activation,War,Posid,Level,Advanced1,Advanced2,Color) "
                      "values(1,0,-1,0,1,1,%d);",
                      color);
  return rows;
}

std::string zerosRow(const char *table, const char *columnNames, int count) {
  std::string values;
  for (int i = 0; i < count; ++i)
    values += i ? ",0" : "0";
  return sqlFormat("insert into %s(%s) values(%s);", table, columnNames, values.c_str());
}

std::vector<Table> tablesInOrder() {
  std::vector<Table> tables;
  for (int map : {5, 3, 1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13})
    tables.push_back(stageTable(map));
  tables.push_back({"MagicBeast",
                    "Activation integer,War integer,Posid integer,Level integer,Advanced1 integer,"
                    "Advanced2 integer,Color integer",
                    magicBeastRows});
  tables.push_back({"Otherdata",
                    "Gold integer,Fruit integer,Timer integer,Arrangement integer,SmallBomb integer,"
                    "BigBomb integer,curMapPageIndex integer,Hp integer,HpOnLine integer,pr01 integer,"
                    "weapon01 integer,weapon02 integer,weapon03 integer,weapon04 integer,weapon05 integer,"
                    "weapon06 integer,weapon07 integer,accountID varchar(64),PlayName varchar(32),"
                    "avatarID integer",
                    otherdataRow});
  tables.push_back({"MapUnlock",
                    "map1 integer,map2 integer,map3 integer,map4 integer,map5 integer,map6 integer,"
                    "map7 integer,map8 integer,map9 integer,map10 integer,map11 integer,map12 integer,"
                    "map13 integer",
                    [] {
                      return std::string("insert into MapUnlock(map1,map2,map3,map4,map5,map6,map7,map8,map9,"
                                         "map10,map11,map12,map13) values(1,0,0,0,0,0,0,0,0,0,0,0,0);");
                    }});
  tables.push_back({"CareerPage",
                    "points integer,money integer,stone integer,wood integer,golds integer,chain integer,"
                    "time integer,rounds integer,usingitems integer,usinggems integer,Achievement integer,"
                    "AcquireChests integer",
                    [] {
                      return zerosRow("CareerPage",
                                      "points,money,stone,wood,golds,chain,time,rounds,usingitems,usinggems,"
                                      "Achievement,AcquireChests",
                                      12);
                    }});
  tables.push_back({"CareerUnlock",
                    "isGetOneMagicBeast integer,isGetThreeMagicBeast integer,isGetSevenMagicBeast integer,"
                    "isPointsEasy integer,isPointsNormal integer,isPointsHard integer,isMoney6 integer,"
                    "isMoney100 integer,isMoney600 integer,isNovice integer,isOverShanMai integer,"
                    "isOverPingYuan integer,isOverShaMo integer,isOverHaiAn integer,isOverHuoShan integer,"
                    "isGetStones integer,isGetWoods integer,isGetChains integer",
                    [] {
                      return zerosRow("CareerUnlock",
                                      "isGetOneMagicBeast,isGetThreeMagicBeast,isGetSevenMagicBeast,"
                                      "isPointsEasy,isPointsNormal,isPointsHard,isMoney6,isMoney100,"
                                      "isMoney600,isNovice,isOverShanMai,isOverPingYuan,isOverShaMo,"
                                      "isOverHaiAn,isOverHuoShan,isGetStones,isGetWoods,isGetChains",
                                      18);
                    }});
  tables.push_back({"LocaTime", "dataLastTime long,dataUseTime long,onLineTime long", [] {
                      return sqlFormat("insert into LocaTime(dataLastTime,dataUseTime,onLineTime) "
                                       "values(%lld,0,0);",
                                       static_cast<long long>(tv::Clock::epochSeconds()));
                    }});
  tables.push_back(
      {"Music", "isOpenMusic integer,isOpenSound integer,isOpenPlot integer",
       [] { return std::string("insert into Music(isOpenMusic,isOpenSound,isOpenPlot) values(0,0,0);"); }});
  tables.push_back({"IntroPlot", "isStartPlot integer",
                    [] { return std::string("insert into IntroPlot(isStartPlot) values(0);"); }});
  tables.push_back(
      {"StageScore",
       "StageScore1 integer,StageScore2 integer,StageScore3 integer,StageScore4 integer,"
       "StageScore5 integer",
       [] {
         return repeated(
             zerosRow("StageScore", "StageScore1,StageScore2,StageScore3,StageScore4,StageScore5", 5), 10);
       }});
  tables.push_back({"Weapon", "typeWeapon integer,lockWeapon integer,lockPeople integer", [] {
                      return std::string(
                          "insert into Weapon(typeWeapon,lockWeapon,lockPeople) values(1,1111111,211);");
                    }});
  tables.push_back(
      {"Quest",
       "L integer,V integer,T integer,K1 integer,K2 integer,C1 integer,C2 integer,P1 integer,"
       "P2 integer,P3 integer,P4 integer,P5 integer,P6 integer,P7 integer,P8 integer,"
       "P9 integer,P10 integer,P11 integer,P12 integer,P13 integer",
       [] { return zerosRow("Quest", "L,V,T,K1,K2,C1,C2,P1,P2,P3,P4,P5,P6,P7,P8,P9,P10,P11,P12,P13", 20); }});
  tables.push_back({"UERLOCK", "strData varchar(5000)", [] {
                      return "insert into UERLOCK(strData) values(" + sqlQuote(kFirstRunStateString) + ");";
                    }});
  return tables;
}

} // namespace

void CreateDataBase() {
  if (!tv::FileUtils::shared().isFileExist(kCheckPointFile))
    tv::log("save: %s not found; new stage tables get no stages", kCheckPointFile);
  Database::initDB("tav.db");
  for (const Table &table : tablesInOrder()) {
    // The rows are built only for a table that is missing: the Otherdata row asks the host
    // for the device identifier.
    if (!Database::tableIsExist(table.name))
      Database::ModifyData(createStatement(table) + table.rows());
  }
  Database::closeDB();
}
