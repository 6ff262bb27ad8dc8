#pragma once

// The career record: slots 0..11 the CareerPage counters, 12 the activated beasts,
// 13 the stars of the first five maps, 14..31 the CareerUnlock achievement flags.
extern int careerdata[32];
