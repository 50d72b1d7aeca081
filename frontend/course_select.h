// The course select of course play: the prepared nonstop courses as a horizontally scrolling
// list, each a column of its stage banners with each playing player's foot rating, its name,
// and the number of stages (2..5) changed with up and down.
#pragma once

#include <cstdint>

constexpr int kCourseEntries = 34;
constexpr int kCourseListMax = 32;
constexpr int kCourseBannerGroups = 3;
constexpr int kCourseStages = 5;

struct CourseList {
  int32_t position;                 // course entry under the cursor; 1 on entry
  int16_t entries[kCourseEntries];  // 0 and the ends -1, 1..n the order indices 0..n-1
  int16_t second[kCourseEntries];   // zeroed, not read
  int16_t scrollOffset;             // pixels the list is dragged; +-512 one course
  int16_t scrollSpeed;              // -4..4
};

// Which course each of the three banner groups holds, and the stage ratings read with them.
struct CourseBannerGroups {
  int32_t course[kCourseBannerGroups];  // course entry index; banner slots 5 g .. 5 g + 4
  int8_t userLevel[kCourseBannerGroups][kCourseStages][2];  // -1 standard chart
  int8_t userDifficulty[kCourseBannerGroups][kCourseStages][2];
  int32_t hintGrey;  // 71..180
  int32_t hintStep;  // +4 or -4
};
extern CourseBannerGroups courseBanners;

void EnterCourseSelect(void* list);
// -1 waiting for the memory-card edit list, 1 running, 2 decided or timed out, 3 leaving, 4 done.
int RunCourseSelect(void* list);
void LeaveCourseSelect();

void BuildCourseList(CourseList* list);
// The number of courses in the list.
int CourseCount(const CourseList* list);
void UploadCourseBanners(int index, const CourseList* list);
void UploadCourseStageBanner(int slot, int key);
void UpdateCourseBanners(int direction, const CourseList* list);
// The banner group holding course entry `course`, or -1.
int CourseBannerGroup(int course);
int DrawCourseBanner(int layer, int column, int course, int stage, int x, int y, int colourMode,
                     int grey);
// The position the list moves to from `position` by `move` (+1 or -1), wrapping.
int CourseStep(const CourseList* list, int position, int move);

void ResetCourseSelect();
