/*
 * Builds the HTML for recent-files rows by first giving each byte of a text a grey and a bold
 * mark, then emitting runs of equal marks. Each run is escaped and wrapped in its tags. The three
 * Markup functions differ only in which bytes they mark grey; all of them mark filter matches bold
 * through MarkFilterMatches, and Emit turns the marks into HTML.
 */
#include "core/startpage/history_markup.h"

#include <vector>

#include "core/common/string_utils.h"
#include "core/files/url_utils.h"

namespace tesselo {

namespace {

constexpr std::string_view kGreyOpen = "<font color=#808080>";
constexpr std::string_view kGreyClose = "</font>";

// Per-byte marks for one text; runs of equal marks are emitted together.
struct TMarks {
  std::vector<bool> Grey;
  std::vector<bool> Bold;
  explicit TMarks(std::size_t aSize) : Grey(aSize, false), Bold(aSize, false) {}
};

void MarkFilterMatches(std::string_view aText, std::string_view aFilter, TMarks& aMarks) {
  // A filter longer than the text cannot match.
  if (aFilter.empty() || aFilter.size() > aText.size()) {
    return;
  }
  const std::string text = AsciiLower(aText);
  const std::string filter = AsciiLower(aFilter);
  std::size_t pos = text.find(filter);
  while (pos != std::string::npos) {
    for (std::size_t i = pos; i < pos + filter.size(); ++i) {
      aMarks.Bold[i] = true;
    }
    // The search resumes after each match, so matches never overlap: filter "aa" in "aaa" bolds
    // only the first two bytes.
    pos = text.find(filter, pos + filter.size());
  }
}

std::string Emit(std::string_view aText, const TMarks& aMarks) {
  std::string html;
  bool grey = false;
  bool bold = false;
  std::size_t runStart = 0;
  // Grey wraps bold, and escaping happens inside the tags, so a tag never splits an entity such as
  // "&amp;".
  const auto flush = [&](std::size_t aEnd) {
    if (aEnd > runStart) {
      const std::string escaped = EscapeHtmlText(aText.substr(runStart, aEnd - runStart));
      if (grey) {
        html += kGreyOpen;
      }
      if (bold) {
        html += "<b>";
      }
      html += escaped;
      if (bold) {
        html += "</b>";
      }
      if (grey) {
        html += kGreyClose;
      }
    }
    runStart = aEnd;
  };
  for (std::size_t i = 0; i < aText.size(); ++i) {
    // A change in either mark ends the current run.
    if (aMarks.Grey[i] != grey || aMarks.Bold[i] != bold) {
      flush(i);
      grey = aMarks.Grey[i];
      bold = aMarks.Bold[i];
    }
  }
  // The last run is emitted here; for empty text nothing is.
  flush(aText.size());
  return html;
}

}  // namespace

std::string EscapeHtmlText(std::string_view aText) {
  std::string escaped;
  escaped.reserve(aText.size());
  for (const char c : aText) {
    switch (c) {
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '&':
        escaped += "&amp;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped.push_back(c);
    }
  }
  return escaped;
}

std::string MarkupHistoryFileName(std::string_view aName, std::string_view aFilter) {
  TMarks marks(aName.size());
  if (!aFilter.empty()) {
    MarkFilterMatches(aName, aFilter, marks);
  } else if (const std::size_t dot = aName.rfind('.'); dot != std::string_view::npos && dot > 0) {
    for (std::size_t i = dot; i < aName.size(); ++i) {
      marks.Grey[i] = true;
    }
  }
  return Emit(aName, marks);
}

std::string MarkupHistoryFolder(std::string_view aFolder, std::string_view aFilter) {
  TMarks marks(aFolder.size());
  if (!aFilter.empty()) {
    MarkFilterMatches(aFolder, aFilter, marks);
  } else if (const std::size_t last = aFolder.find_last_of("/\\"); last != std::string_view::npos) {
    // For "/home/u/docs" the grey part is "/home/u/", leaving "docs" in the normal colour.
    for (std::size_t i = 0; i <= last; ++i) {
      marks.Grey[i] = true;
    }
  }
  return Emit(aFolder, marks);
}

std::string MarkupHistoryUrl(std::string_view aUrl, std::string_view aFilter) {
  TMarks marks(aUrl.size());
  for (std::size_t i = 0; i < aUrl.size(); ++i) {
    marks.Grey[i] = true;
  }
  const std::string host = GetUrlHost(aUrl);
  const std::size_t authority = aUrl.find("://");
  if (!host.empty() && authority != std::string_view::npos) {
    // The host is searched for after "://" and without case, and its bytes are turned back from
    // grey.
    const std::size_t pos = AsciiLower(aUrl).find(AsciiLower(host), authority + 3);
    if (pos != std::string::npos) {
      for (std::size_t i = pos; i < pos + host.size(); ++i) {
        marks.Grey[i] = false;
      }
    }
  }
  // Bold is laid over the grey marks; an empty filter returns at once inside MarkFilterMatches.
  MarkFilterMatches(aUrl, aFilter, marks);
  return Emit(aUrl, marks);
}

}  // namespace tesselo
