#pragma once
// tavrine-cal publish: the export's events as a calendar folder (vdir) that a sync program
// uploads, and as a subscription file, both kept current: what did not change is not written.

#include "calendar/CivilDate.h"
#include "cli/IcsExport.h"

#include <cstdio>
#include <ctime>
#include <string>

class DayQuery;

// What publish holds unless --include says otherwise.
inline constexpr unsigned kDefaultPublishItems = kIcsHoliday | kIcsRokuyo | kIcsOld;

struct PublishRequest {
    std::string folder;   // the calendar folder, or with split the folder of one per item
    std::string icsFile;  // the subscription file; empty for none
    DateTriple from{}, to{};
    unsigned items = kDefaultPublishItems;
    bool split = false;  // one calendar folder per item, named by its --include word
    std::time_t stamp = 0;
    int announcedThrough = 0;  // holidays after this year are marked 予定; 0 for none
};

// The default span on today: from the start of last year to the end of the year after next,
// within the calendar's years.
void DefaultPublishSpan(const DateTriple& today, DateTriple& from, DateTriple& to);

// Brings the folders and the file to the request; one line for each on `report`. False after
// a file that could not be written, told on stderr in one line.
bool Publish(const DayQuery& query, const PublishRequest& request, std::FILE* report);
