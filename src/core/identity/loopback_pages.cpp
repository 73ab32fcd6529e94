/*
 * Builds the HTML pages that end a sign-in or recovery return in the browser tab. Both go through
 * one template that supplies the head, styles and card, while each caller adds a title and the
 * card's contents. The styles are inline, and nothing is kept between calls.
 */
#include "core/identity/loopback_pages.h"

#include "core/util/html_text.h"

namespace quellix::loopback_pages {

namespace {

// Puts both arguments in unescaped, so a caller may pass only fixed markup or text already run
// through htmlEscape. The classes used in `body` (mark, ok, fail, code) must match the names in
// the style block.
std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n"
         "<html lang=\"en\">\n"
         "<head>\n"
         "<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" +
         title +
         "</title>\n"
         "<style>\n"
         "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;"
         "background:#0f172a;font-family:-apple-system,'Segoe UI',Roboto,Helvetica,Arial,sans-serif;color:#e2e8f0}\n"
         ".card{background:#1e293b;border-radius:16px;padding:48px 56px;text-align:center;max-width:420px;"
         "box-shadow:0 20px 40px rgba(0,0,0,.35)}\n"
         ".mark{font-size:64px;line-height:1;margin-bottom:16px}\n"
         "h1{margin:0 0 12px;font-size:26px}\n"
         "p{margin:0;font-size:16px;line-height:1.5;color:#cbd5e1}\n"
         ".ok{color:#22c55e}\n"
         ".fail{color:#ef4444}\n"
         ".code{margin-top:12px;font-family:Consolas,'DejaVu Sans Mono',monospace;font-size:12px;color:#94a3b8}\n"
         "</style>\n"
         "</head>\n"
         "<body>\n"
         "<div class=\"card\">\n" +
         body +
         "</div>\n"
         "</body>\n"
         "</html>\n";
}

}  // namespace

std::string successHtml() {
  return page("Quellix Ledger — Authenticated",
              "<div class=\"mark ok\">&#10003;</div>\n"
              "<h1 class=\"ok\">Authenticated!</h1>\n"
              "<p>You can close this tab and return to <strong>Quellix Ledger</strong>.</p>\n");
}

// The provider's texts arrive in the query string of a request anyone can send to the listener,
// so they are shown as text, never as markup.
std::string errorHtml(const std::string& errorCode, const std::string& description) {
  // An empty description gets the general sentence; the code line below it still shows which error
  // arrived.
  std::string text = description.empty() ? "An error occurred during authentication." : description;
  // Each value is escaped on its own, since escaping the joined string would turn the card's own
  // tags into visible text.
  return page("Quellix Ledger — Error",
              "<div class=\"mark fail\">&#10007;</div>\n"
              "<h1 class=\"fail\">Authentication Failed</h1>\n"
              "<p>" +
                  htmlEscape(text) +
                  "</p>\n"
                  "<p class=\"code\">" +
                  htmlEscape(errorCode) + "</p>\n");
}

}  // namespace quellix::loopback_pages
