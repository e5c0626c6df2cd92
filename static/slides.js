// Slide navigation for pages written by `korvana_stub present`.
//
// The page hides its body until this script runs; the script then shows one
// article of "section.slides" at a time. Keys: Right, Down, PageDown, Space
// and Enter go forward; Left, Up, PageUp and Backspace go back; Home and End
// jump to the first and last slide. A click on the right two thirds of the
// window goes forward, on the left third back. The slide number is kept in
// the address (#3) so a reload stays on the same slide.
(function () {
  'use strict';

  var css = [
    'html, body { margin: 0; height: 100%; background: #e6e6e6; }',
    'body { font-family: "Open Sans", Arial, sans-serif; overflow: hidden; }',
    'section.slides { position: absolute; top: 0; right: 0; bottom: 0; left: 0; }',
    'section.slides > article { display: none; box-sizing: border-box;',
    '  position: absolute; left: 50%; top: 50%; width: 900px; height: 700px;',
    '  margin-left: -450px; margin-top: -350px; padding: 40px 60px;',
    '  background: white; border-radius: 10px; box-shadow: 0 2px 6px rgba(0, 0, 0, .3);',
    '  font-size: 26px; line-height: 1.4; color: #222; overflow: hidden; }',
    'section.layout-widescreen > article { width: 1100px; margin-left: -550px; }',
    'section.slides > article.current { display: block; }',
    'section.slides > article h1 { font-size: 56px; margin: 160px 0 20px; }',
    'section.slides > article h2 { font-size: 46px; margin: 220px 0 0; }',
    'section.slides > article h3 { font-size: 36px; margin: 0 0 24px; color: #375eab; }',
    'section.slides > article .presenter { margin-top: 30px; font-size: 22px; }',
    'section.slides > article .presenter p { margin: 0; }',
    'div.code pre, pre { font-family: "Droid Sans Mono", Menlo, monospace; font-size: 20px; line-height: 1.3; }',
    'div.code { margin: 12px 0; }',
    'div.code pre { margin: 0; padding: 8px 12px; background: #f3f3f3; border-radius: 4px; }',
    'pre b { font-weight: normal; background: #ffe86b; }',
    'pre.numbers span:before { content: attr(num); display: inline-block; width: 2.5em;',
    '  margin-right: 1em; text-align: right; color: #aaa; }',
    'div.image img { max-width: 100%; }',
    '.slide-number { position: absolute; right: 12px; bottom: 8px; font-size: 14px; color: #999; }'
  ].join('\n');

  var slides = [];
  var current = 0;

  function show(n) {
    if (slides.length === 0) return;
    n = Math.max(0, Math.min(slides.length - 1, n));
    slides[current].classList.remove('current');
    current = n;
    slides[current].classList.add('current');
    if (window.history && history.replaceState) {
      history.replaceState(null, '', '#' + (current + 1));
    } else {
      location.hash = '#' + (current + 1);
    }
  }

  function onKey(e) {
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    // Leave typing in editable code blocks alone.
    var t = e.target;
    if (t && (t.isContentEditable || t.tagName === 'INPUT' || t.tagName === 'TEXTAREA')) return;
    switch (e.key || e.keyCode) {
      case 'ArrowRight': case 'Right': case 'ArrowDown': case 'Down': case 'PageDown':
      case ' ': case 'Spacebar': case 'Enter': case 39: case 40: case 34: case 32: case 13:
        show(current + 1); break;
      case 'ArrowLeft': case 'Left': case 'ArrowUp': case 'Up': case 'PageUp': case 'Backspace':
      case 37: case 38: case 33: case 8:
        show(current - 1); break;
      case 'Home': case 36:
        show(0); break;
      case 'End': case 35:
        show(slides.length - 1); break;
      default:
        return;
    }
    e.preventDefault();
  }

  function onClick(e) {
    var t = e.target;
    // Links and editable code keep their own clicks.
    while (t && t !== document.body) {
      if (t.tagName === 'A' || t.isContentEditable) return;
      t = t.parentNode;
    }
    show(e.clientX < window.innerWidth / 3 ? current - 1 : current + 1);
  }

  function start() {
    var style = document.createElement('style');
    style.textContent = css;
    document.head.appendChild(style);
    var deck = document.querySelector('section.slides');
    if (deck) {
      for (var i = 0; i < deck.children.length; i++) {
        var child = deck.children[i];
        if (child.tagName !== 'ARTICLE') continue;
        var number = document.createElement('span');
        number.className = 'slide-number';
        number.textContent = String(slides.length + 1);
        child.appendChild(number);
        slides.push(child);
      }
    }
    var fromHash = parseInt(location.hash.slice(1), 10);
    current = 0;
    if (slides.length > 0) slides[0].classList.add('current');
    if (fromHash > 1) show(fromHash - 1);
    document.addEventListener('keydown', onKey);
    document.addEventListener('click', onClick);
    document.body.style.display = '';
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', start);
  } else {
    start();
  }
})();
