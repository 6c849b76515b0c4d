// Drawing with gnuplot: a script (settings, the data as inline datablocks,
// the plot command) is handed to a gnuplot child process on a pipe; the
// picture it writes goes to a temporary file beside the destination, which
// replaces the destination only once gnuplot has succeeded. On any failure
// the temporary file is removed and the destination is left as it was.
#pragma once

#include <string>
#include <string_view>

namespace kelmora::probe {

// `text` as a gnuplot string literal that gnuplot takes as it stands: in
// single quotes (no backquote substitution, no escapes), a quote doubled,
// control characters replaced by a blank. Draw it with `noenhanced`, so
// that ^, _, @, & and braces are not markup.
std::string gnuplot_string(std::string_view text);

// Runs gnuplot on `script`, its output going to `file`. Errors (gnuplot not
// installed, gnuplot failing, the file not writable) are one line each.
void draw_with_gnuplot(const std::string& script, const std::string& file);

}  // namespace kelmora::probe
