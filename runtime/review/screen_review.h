// Screen review: a review cursor walks the whole 80 x 25 screen by character, word, line,
// field and screen, and what it passes is spoken. The screen is never changed; the
// console cursor follows the review cursor and is put back on leaving.
#pragma once

#include <string>

struct ScreenReviewState {
  // The text last searched for; kept from one review to the next.
  std::string searchText;
};

ScreenReviewState& ScreenReviewData();
void ResetScreenReview();

// Runs until Esc.
void ScreenReview();
