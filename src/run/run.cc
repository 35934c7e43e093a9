#include "run/run.h"

#include <cstring>

#include "layout/modern_layout.h"
#include "layout/rules.h"
#include "output/writer.h"
#include "run/region_step.h"
#include "tokens/scanner.h"
#include "tokens/window.h"

template <class Mode>
static int16_t run_tokens(FormatState* s);

bool widths_in_range(const plim::Options& o) { return plim::check_options(o) == plim::Status::ok; }

bool set_options(FormatState* s, const plim::Options& o, bool keep_regions) {
  if (!widths_in_range(o)) return false;
  s->regions.enabled = o.modern && keep_regions;
  s->regions.kept = nullptr;
  s->regions.kept_count = 0;
  s->indent_width = static_cast<int16_t>(o.strip ? -1 : o.indent_width);
  s->tab_width = static_cast<int16_t>(o.tab_width);
  s->scan.input_tab_width = static_cast<int16_t>(o.input_tab_width);
  s->input_tab_width = s->scan.input_tab_width;  // the writer's own copy
  s->opt_reformat = o.reformat;
  s->opt_brace_same_line = o.brace_same_line;
  s->opt_keep_col1_comments = o.keep_col1_comments;
  s->opt_strip = o.strip;
  s->run_loop = o.modern ? run_tokens<ModernMode> : run_tokens<DefaultMode>;
  return true;
}

// Every layer's fields to their starting values; the sentinel token is
// current.
template <class Mode>
static void start_run(FormatState* s) {
  window_reset(s);
  Token* sentinel = new_token(s);
  sentinel->kind = TK_NEWLINE;
  sentinel->text[0] = 0;
  sentinel->length = sentinel->width = 0;
  sentinel->start_column = 0;
  sentinel->taken_as_prefix = 0;
  s->cur = sentinel;
  s->out_column = s->level = s->extra_level = s->pending_newlines = 0;
  s->level_change = 0;
  s->at_statement_start = 1;
  s->blank_owed = s->after_splice = s->glue = 0;
  s->module_word_line = s->odd_blanks_line = s->comments_after_code = s->brace_line_end_owed = 0;
  s->comment_keeps_next = 0;
  s->lines_as_read = s->lines_watch = s->brace_keeps_lines = s->requires_depth = 0;
  s->written_kind = TK_NEWLINE;
  s->comment_here = s->comment_above = 0;
  s->paren_depth = s->brace_depth = s->after_close_brace = s->stop = 0;
  s->last_kind = ';';
  s->prev_kind = TK_NEWLINE;
  s->line_first_column = s->prev_line_first_column = -1;
  s->comment_start_column = s->prev_comment_start_column = -1;
  s->line_tab_inside = s->prev_line_tab_inside = 0;
  s->last_comment_column = 0;
  s->strip_blank = 0;
  s->line_indentation = nullptr;
  s->line_may_end = nullptr;
  s->line_end_needs_blank = 0;
  s->place_rank = 0;
  s->place_depth = 0;
  s->place_flags = PLACE_BARRIER;
  s->place_level = s->place_indentation = 0;
  s->held_count = 0;
  s->line_begun_at_place = nullptr;
  s->brackets_move_with_line = nullptr;
  s->crlf = Mode::keeps_crlf && in_first_line_end_is_crlf(&s->scan.input);
  // A kept block comment's column is read back across flushes (write_comment_kept).
  s->output.line_tab_width = Mode::keeps_block_comment_lines ? s->input_tab_width : -1;
  if (Mode::keeps_byte_order_mark && in_skip_byte_order_mark(&s->scan.input)) write_byte_order_mark(s);
  // With strip_keeps_line_ends, -x alone keeps the line ends, and no line
  // is wrapped.
  bool lines_kept = Mode::strip_keeps_line_ends && !s->opt_reformat;
  s->wrap_off = lines_kept && s->opt_strip;
  scanner_reset(&s->scan, s->scan.input_tab_width, lines_kept ? s->opt_reformat : s->opt_reformat || s->opt_strip,
                s->opt_strip);
  if constexpr (Mode::spaces_from_context) modern_layout_reset(s);
}

// Where the token that stopped the run starts: the scanner has read through
// its last line, and the line ends in its text are the lines before.
static void note_error_place(FormatState* s) {
  const Token* t = s->cur;
  long line_ends = 0;
  for (int i = 0; i < t->length; i++)
    line_ends += t->text[i] == '\n' || (t->text[i] == '\r' && (i + 1 == t->length || t->text[i + 1] != '\n'));
  s->error_line = s->scan.line - line_ends;
  s->error_column = t->start_column;
}

// The region step of a token the scanner noted for it (TOKEN_REGION_STEP):
// the others stand within the line of the last noted one, and tell it
// nothing until a marker came, after which every token is noted.
static void region_token_step(LayoutState* layout) {
  FormatState* s = static_cast<FormatState*>(layout);
  // -x noted comments over lines before a token the scanner did not note
  // (a line end before any marker): they tell the step nothing, and the
  // token's slot must take its next notes afresh.
  if (!(s->cur->flags & TOKEN_REGION_STEP)) {
    s->cur->dropped_noted = 0;
    return;
  }
  s->layout.noted_end_line = s->cur->last_line;
  if (s->regions.enabled)
    region_step(s);
  else if (s->regions.kept_count)
    hold_votes_on_kept_lines(s);
}

// The run loop of one mode.
template <class Mode>
static int16_t run_tokens(FormatState* s) {
  start_run<Mode>(s);
  if constexpr (Mode::keeps_regions) {
    regions_start(s);
    s->region_token_step = region_token_step;
  } else {
    s->region_token_step = nullptr;
  }
  for (;;) {
    advance_window<Mode>(s);
    s->prev_kind = s->prev->kind;
    if (s->prev_kind != TK_NEWLINE && s->prev_kind != TK_BLOCK_COMMENT &&
        s->prev_kind != TK_LINE_COMMENT)
      s->last_kind = s->prev_kind;
    s->level_change = 0;
    if (s->cur->kind == TK_EOF) break;
    format_token<Mode>(s);
    if (s->stop) {
      note_error_place(s);
      break;
    }
  }
  // A backslash that ends the input, form feeds and vertical tabs after it
  // aside, would splice the line end written after it
  // (no_line_end_after_final_backslash). The output of a run an input error
  // stopped ends with a line end all the same.
  bool final_backslash = Mode::no_line_end_after_final_backslash && !s->stop && output_ends_in_backslash(s);
  if (s->out_column > 0 && !final_backslash) emit_line_end<Mode>(s);
  if constexpr (Mode::keeps_regions)
    if (s->regions.enabled) regions_finish(s);
  out_flush(&s->output);
  window_release(s);
  return s->stop;
}

int16_t run_formatter(FormatState* s) { return s->run_loop(s); }
