/*
 * Turns the program's argument into a start request; conversion comes first, so quotes are looked
 * for in the converted text, where "/quit" in quotes becomes the bare switch.
 */
#include "reader/app/StartRequest.h"

#include <utility>

namespace nubrio {

StartRequest StartRequest::ForArgument(const std::string& argument) {
  platform::CommandLineArgument converted = platform::ConvertCommandLineArgument(argument);
  StartRequest request{std::move(converted.text), std::move(converted.file)};
  if (!request.text.empty() && request.text.front() == u'"') {
    // A lone quote leaves nothing.
    request.text =
        request.text.size() >= 2 ? request.text.substr(1, request.text.size() - 2) : std::u16string();
  }
  return request;
}

}  // namespace nubrio
