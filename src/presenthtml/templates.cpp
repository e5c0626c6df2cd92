// The present page templates: the action template that renders each kind of
// element, and one page template per input kind.
#include "presenthtml/render.h"

namespace presenthtml {

// The heading level is the length of the section number, so a section numbered 1, 2 becomes an h2;
// its id has to match the links in the article's "TOC" template. In "section", $ is the section
// itself, which is why its record carries a Template field. Preformatted lines are printed one
// after another without styling, other lines go through "style" with the page's "newline" between
// them. A width or height of zero leaves the attribute out. The opening note in single braces is
// ordinary template text, outside the templates that are executed.
const char* const action_tmpl = R"tmpl({/*
The action template: how each kind of element renders.
*/}

{{define "section"}}
  <h{{len .Number}} id="TOC_{{.FormattedNumber}}">{{.FormattedNumber}} {{.Title}}</h{{len .Number}}>
  {{range .Elem}}{{elem $.Template .}}{{end}}
{{end}}

{{define "list"}}
  <ul>
  {{range .Bullet}}
    <li>{{style .}}</li>
  {{end}}
  </ul>
{{end}}

{{define "text"}}
  {{if .Pre}}
  <div class="code"><pre>{{range .Lines}}{{.}}{{end}}</pre></div>
  {{else}}
  <p>
    {{range $i, $l := .Lines}}{{if $i}}{{template "newline"}}
    {{end}}{{style $l}}{{end}}
  </p>
  {{end}}
{{end}}

{{define "code"}}
  <div class="code{{if playable .}} playground{{end}}" contenteditable="true" spellcheck="false">{{.Text}}</div>
{{end}}

{{define "image"}}
<div class="image">
  <img src="{{.URL}}"{{with .Height}} height="{{.}}"{{end}}{{with .Width}} width="{{.}}"{{end}}>
</div>
{{end}}

{{define "caption"}}<figcaption>{{style .Text}}</figcaption>{{end}}

{{define "iframe"}}
<iframe src="{{.URL}}"{{with .Height}} height="{{.}}"{{end}}{{with .Width}} width="{{.}}"{{end}}></iframe>
{{end}}

{{define "link"}}<p class="link"><a href="{{.URL}}" target="_blank">{{style .Label}}</a></p>{{end}}

{{define "html"}}{{.HTML}}{{end}}
)tmpl";

namespace {

// The title slide shows only the leading text of each author, the closing slide all of their
// elements. A top-level section gets its heading here, without a number, and only its elements go
// through "elem"; subsections therefore still appear as numbered headings inside the slide. A
// section without elements becomes a slide with just a larger title.
const char* const slidesTmpl = R"tmpl({/*
The slide page: a title slide, one slide per top-level section, and a
closing slide.
*/}

{{define "root"}}
<!DOCTYPE html>
<html>
  <head>
    <title>{{.Title}}</title>
    <meta charset="utf-8">
    <script src="static/slides.js"></script>
  </head>

  <body style="display: none">

    <section class="slides layout-widescreen">

      <article>
        <h1>{{.Title}}</h1>
        {{with .Subtitle}}<h3>{{.}}</h3>{{end}}
        {{if not .Time.IsZero}}<h3>{{.Time.Format "2 January 2006"}}</h3>{{end}}
        {{range .Authors}}
          <div class="presenter">
            {{range .TextElem}}{{elem $.Template .}}{{end}}
          </div>
        {{end}}
      </article>

  {{range $i, $s := .Sections}}
  <!-- start of slide {{$s.Number}} -->
      <article>
      {{if $s.Elem}}
        <h3>{{$s.Title}}</h3>
        {{range $s.Elem}}{{elem $.Template .}}{{end}}
      {{else}}
        <h2>{{$s.Title}}</h2>
      {{end}}
      </article>
  <!-- end of slide {{$i}} -->
  {{end}}

      <article>
        <h3>Thank you</h3>
        {{range .Authors}}
          <div class="presenter">
            {{range .Elem}}{{elem $.Template .}}{{end}}
          </div>
        {{end}}
      </article>

    </section>
  </body>
  {{if .PlayEnabled}}
  <script src="/play.js"></script>
  {{end}}
</html>
{{end}}

{{define "newline"}}
<br>
{{end}}
)tmpl";

// Sections go through "elem" whole, so their headings carry the ids that the table of contents
// links to. "TOC" calls itself on the subsections and ends where a section has none, since
// {{with}} skips an empty list. "newline" must be defined even though it is empty, because the
// "text" template calls it.
const char* const articleTmpl = R"tmpl({/*
The article page: a heading bar, the table of contents, the sections and
the authors.
*/}

{{define "root"}}
<!DOCTYPE html>
<html>
<head>
  <title>{{.Title}}</title>
  <link type="text/css" rel="stylesheet" href="static/article.css">
  <meta charset="utf-8">
</head>

<body>
  <div id="topbar" class="wide">
    <div class="container">
      <div id="heading">{{.Title}}
        {{with .Subtitle}}{{.}}{{end}}
      </div>
    </div>
  </div>
  <div id="page" class="wide">
    <div class="container">
      {{with .Sections}}
        <div id="toc">
          {{template "TOC" .}}
        </div>
      {{end}}

      {{range .Sections}}
        {{elem $.Template .}}
      {{end}}

      <h2>Authors</h2>
      {{range .Authors}}
        <div class="author">
          {{range .Elem}}{{elem $.Template .}}{{end}}
        </div>
      {{end}}
    </div>
  </div>
  <script src="/play.js"></script>
</body>
</html>
{{end}}

{{define "TOC"}}
  <ul>
  {{range .}}
    <li><a href="#TOC_{{.FormattedNumber}}">{{.Title}}</a></li>
    {{with .Sections}}{{template "TOC" .}}{{end}}
  {{end}}
  </ul>
{{end}}

{{define "newline"}}{{/* paragraph lines are joined by newlines only */}}{{end}}
)tmpl";

}  // namespace

// The keys must match those of extensions: isDoc consults that map and RenderDoc this one, so a
// kind listed only there passes isDoc and then fails to render.
const std::map<std::string, const char*> extensions_tmpl = {
    {".slide", slidesTmpl},
    {".article", articleTmpl},
};

}  // namespace presenthtml
