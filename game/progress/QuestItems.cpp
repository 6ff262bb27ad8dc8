// The table of quest items (code, name, pictures, where each is kept) and their counts in the
// mode played.
#include "game/progress/QuestItems.h"

#include "game/save/MapProgress.h"
#include "game/save/OtherData.h"

#include <iterator>

namespace {

// The player-state member and writer of each item, in the order of kItems.
struct Storage {
  // A pointer to member names a field without naming an object. It is applied to g_pOtherData when
  // a count is read or changed, which lets one piece of code serve all items instead of a branch
  // for each.
  int OtherData::*count;
  void (OtherData::*write)();
};

// Rows must follow the codes from 30 upwards without a gap, because QuestItemOf turns a code
// straight into an index. Code 48 gives index 18, which is K2 after the five first rows and
// thirteen badges. A new item therefore goes at the end, with a row in kStorage and a wider range
// in QuestItemOf.
const QuestItem kItems[] = {
    {30, "L", "UI/count/PP02.png", "UI/count/count_card%d_word.png", "UI/count/count_box_card%d_icon.png", 5,
     90, 100},
    {31, "V", "UI/count/PP03.png", "UI/count/count_video%d_word.png", "UI/count/count_box_video%d_icon.png",
     3, 90, 63},
    {32, "T", "UI/count/PP04.png", "UI/count/count_clue_word.png", "UI/count/count_box_clue_icon.png", 0, 85,
     63},
    {33, "K1", "UI/count/PP05.png", "UI/count/count_key_word.png", "UI/count/count_box_key_icon.png", 0, 90,
     63},
    {34, "C1", "UI/count/PP06.png", "UI/count/count_phone_word.png", "UI/count/count_box_phone_icon.png", 0,
     100, 80},
#define BADGE(code, name)                                                                                    \
  {                                                                                                          \
    code, name, "UI/count/PP01.png", "UI/count/count_badge_word.png", "UI/count/count_box_badge_icon.png",   \
        0, 100, 80                                                                                           \
  }
    BADGE(35, "P1"),
    BADGE(36, "P2"),
    BADGE(37, "P3"),
    BADGE(38, "P4"),
    BADGE(39, "P5"),
    BADGE(40, "P6"),
    BADGE(41, "P7"),
    BADGE(42, "P8"),
    BADGE(43, "P9"),
    BADGE(44, "P10"),
    BADGE(45, "P11"),
    BADGE(46, "P12"),
    BADGE(47, "P13"),
#undef BADGE
    {48, "K2", "UI/count/PP05.png", "UI/count/count_key_word.png", "UI/count/count_box_key_icon.png", 0, 90,
     63},
    {49, "C2", "UI/count/PP06.png", "UI/count/count_phone_word.png", "UI/count/count_box_phone_icon.png", 0,
     100, 80},
};

const Storage kStorage[] = {
    {&OtherData::m_iL, &OtherData::UpDateLData},     {&OtherData::m_iV, &OtherData::UpDateVData},
    {&OtherData::m_iT, &OtherData::UpDateTData},     {&OtherData::m_iK1, &OtherData::UpDateK1Data},
    {&OtherData::m_iC1, &OtherData::UpDateC1Data},   {&OtherData::m_iP1, &OtherData::UpDateP1Data},
    {&OtherData::m_iP2, &OtherData::UpDateP2Data},   {&OtherData::m_iP3, &OtherData::UpDateP3Data},
    {&OtherData::m_iP4, &OtherData::UpDateP4Data},   {&OtherData::m_iP5, &OtherData::UpDateP5Data},
    {&OtherData::m_iP6, &OtherData::UpDateP6Data},   {&OtherData::m_iP7, &OtherData::UpDateP7Data},
    {&OtherData::m_iP8, &OtherData::UpDateP8Data},   {&OtherData::m_iP9, &OtherData::UpDateP9Data},
    {&OtherData::m_iP10, &OtherData::UpDateP10Data}, {&OtherData::m_iP11, &OtherData::UpDateP11Data},
    {&OtherData::m_iP12, &OtherData::UpDateP12Data}, {&OtherData::m_iP13, &OtherData::UpDateP13Data},
    {&OtherData::m_iK2, &OtherData::UpDateK2Data},   {&OtherData::m_iC2, &OtherData::UpDateC2Data},
};
// This catches a missing row but not two swapped ones, which would still compile and count one
// item under another's member.
static_assert(std::size(kItems) == std::size(kStorage));

const Storage &storageOf(const QuestItem &item) {
  // The subtraction yields the row number only for a reference into kItems itself. A copied
  // QuestItem has another address and must not be passed.
  return kStorage[&item - kItems];
}

} // namespace

const QuestItem *QuestItemOf(int code) {
  // Code 30 maps to row 0 and 49 to row 19; 29 and 50 give null.
  return code >= 30 && code <= 49 ? &kItems[code - 30] : nullptr;
}

const QuestItem *QuestItemNamed(const std::string &name) {
  // The whole name is compared, so "P1" does not find "P10".
  for (const QuestItem &item : kItems)
    if (name == item.name)
      return &item;
  return nullptr;
}

namespace {

int countOf(const QuestItem *item) {
  OtherData *data = g_pOtherData;
  if (!item || !data)
    return 0;
  if (IsOnlineMode()) {
    // m_iCommonQuest is one slot shared by all items, so it is loaded for this name right before
    // it is read.
    data->LoadCommonQuestOnLine(item->name);
    return data->m_iCommonQuest;
  }
  data->LoadQuestToSql();
  return data->*storageOf(*item).count;
}

} // namespace

int GetQuestNumber(int code) {
  return countOf(QuestItemOf(code));
}

int GetQuestNumber(const std::string &name) {
  return countOf(QuestItemNamed(name));
}

void AddQuestItem(int code) {
  const QuestItem *item = QuestItemOf(code);
  OtherData *data = g_pOtherData;
  if (!item || !data)
    return;
  if (IsOnlineMode()) {
    // Load, increment and write have to use the same name with no other item's load between them,
    // or the shared slot would carry a wrong count.
    data->LoadCommonQuestOnLine(item->name);
    ++data->m_iCommonQuest;
    data->UpDataCommonQuestOnLine(item->name);
    return;
  }
  data->LoadQuestToSql();
  const Storage &storage = storageOf(*item);
  // Raised after the load, which would otherwise overwrite the gain; then only this item's writer
  // is called.
  ++(data->*storage.count);
  (data->*storage.write)();
}
