// The game service's JSON replies, through every reader of them.
#include "fuzz/FuzzInput.h"
#include "game/online/RankingList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::inputDir(); // the quiet log
  RankingList *reply = RankingList::getMyInstance(fuzz::text(data, size));
  reply->readJsonTime();
  reply->readJsonPlayerInfo();
  reply->writeNameCallback();
  reply->readJsonDte();
  RankingList::del();
  return 0;
}
