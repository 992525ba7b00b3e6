#pragma once

#include <string>
#include <vector>

namespace plix::shell {

// The answers of a message box's button choice ("Ok", "OkCancel", "YesNo", "YesNoCancel"), in
// the order its buttons stand (the affirmative one last); an unknown choice is "Ok". Every
// window backend shows these buttons and answers with these labels.
inline std::vector<std::string> button_answers(const std::string& choice) {
  if (choice == "OkCancel") return {"Cancel", "Ok"};
  if (choice == "YesNo") return {"No", "Yes"};
  if (choice == "YesNoCancel") return {"Cancel", "No", "Yes"};
  return {"Ok"};
}

// Closing the box answers as its negative button would.
inline std::string dismissed_answer(const std::string& choice) {
  if (choice == "YesNo") return "No";
  if (choice == "OkCancel" || choice == "YesNoCancel") return "Cancel";
  return "Ok";
}

// The note shown once per run when the page's process ended and the page was loaded again.
inline constexpr const char* kPageRestartedNote =
    "The page stopped unexpectedly and was loaded again. Work that was in progress may need to "
    "be started again.";
// The answer of every call the page was still waiting for when its process ended.
inline constexpr const char* kPageEndedAnswer =
    "the page's process ended before the call was answered";

}  // namespace plix::shell
