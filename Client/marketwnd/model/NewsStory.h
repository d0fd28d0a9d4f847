#pragma once
// What a news window makes of a story: the document of its story pane, where the server's
// text shows only as text (escaped inside one preformatted block in the window's story
// colours and font) and the one address after "please view full story at:" becomes a link
// when the caller's rule allows it; and the text that is read aloud, without the vendor's
// lead-in and footer. Plain functions; any thread.

#include <cstdint>
#include <string>
#include <string_view>

struct NewsSettings;

struct NewsStory
{
    // The news vendor's fixed lead-in of every story and the line its footer begins with.
    static constexpr const char* kLeadIn = " (Tidings) -";
    static constexpr const char* kFooter =
        "For comments and feedback: contact comments@tidings.example";
    static constexpr const char* kFullStoryMarker = "please view full story at:";
    static constexpr const char* kNoBodyRight = "NOT PERMISSIONED FOR NEWS BODY!";

    // The address that follows the marker (its first word), "" without one.
    static std::string FullStoryAddress(const char* body);
    // The pane's document for the story body; the full-story address is a link only when
    // linkable accepts it.
    static std::string Html(const char* body, const NewsSettings& looks,
                            bool (*linkable)(std::string_view address));
    // The body without the lead-in it starts with and from the footer on.
    static std::string SpeechText(const char* body);
};
