/*
 * Appends the fixed parts of a self-contained HTML page to a string: head, style and shapes first,
 * then the legend, and last the script that turns level rows into pictures. The caller adds its
 * own content between AppendPageStart and AppendPageEnd. No state is kept between the calls; the
 * parts are tied together by names alone. The legend and the script draw with the symbol ids of
 * the shapes, and the script looks for pre elements of class rows, with square positions in their
 * data-fade and data-changes attributes.
 */
#include "search/html_page.h"

namespace {

// Squares drawn in light and dark, each of its own shape, in colours told
// apart with every common colour vision (Okabe and Ito's palette).
constexpr char kStyle[] = R"css(
:root{color-scheme:light}
body{font:15px/1.45 system-ui,sans-serif;color:#111;background:#fff;margin:0 auto;max-width:84em;padding:0 1em 3em}
h1{font-size:1.6em;margin:.6em 0 .2em}h2{font-size:1.25em;margin:1.4em 0 .4em;border-bottom:2px solid #222}
h3{font-size:1em;margin:.2em 0}
code,pre{font-family:ui-monospace,monospace}
nav a{margin-right:1em}
table{border-collapse:collapse}th,td{padding:.2em .6em;text-align:left;vertical-align:middle}
thead th{border-bottom:1px solid #555}tbody tr:nth-child(even){background:#f2f2f2}
td.n{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}
.bar{display:inline-block;width:7em;height:.8em;border:1px solid #333;background:#fff;vertical-align:middle;margin-left:.4em}
.bar>span{display:block;height:100%;background:#0072b2}
.pair,.group,.near,.invalid{border-top:1px solid #bbb;padding:.6em 0;content-visibility:auto;contain-intrinsic-size:auto 18em}
.mark{margin:.1em 0 .4em}.mark b{font-family:ui-monospace,monospace;background:#eee;padding:0 .3em;border:1px solid #aaa}
.levels{display:flex;flex-wrap:wrap;gap:1em 2em;align-items:flex-start}
figure{margin:0;max-width:100%}figcaption{font-size:.9em;max-width:28em}
.file{font-weight:600;word-break:break-all}.title{font-style:italic}
pre.rows{font-size:12px;line-height:1.15;margin:.3em 0;padding:.3em;background:#f7f7f7;border:1px solid #ddd;width:max-content;max-width:100%;overflow:auto}
svg.pic{display:block;height:auto;max-width:100%;margin:.2em 0}
details summary{cursor:pointer;font-size:.85em;color:#333}
.reason{font-weight:600}
ul.unique{padding-left:1.2em}ul.unique li{margin:.15em 0}
.legend{display:flex;flex-wrap:wrap;gap:.4em 1.4em;padding:0;list-style:none}
.legend li{display:flex;align-items:center;gap:.4em}.legend svg{width:1.8em;height:1.8em;border:1px solid #999}
@media print{.pair,.group,.near,.invalid{content-visibility:visible;break-inside:avoid}}
)css";

// One shape per kind of square, on a square of side 1; `fade` covers a
// square the comparison ignores with light stripes.
constexpr char kShapes[] =
    R"svg(<svg width="0" height="0" style="position:absolute" aria-hidden="true"><defs>
<pattern id="hatch" width=".25" height=".25" patternUnits="userSpaceOnUse" patternTransform="rotate(45)"><rect width=".25" height=".25" fill="#fff" fill-opacity=".6"/><rect width=".07" height=".25" fill="#404040" fill-opacity=".7"/></pattern>
<symbol id="f" viewBox="0 0 1 1"><rect width="1" height="1" fill="#efe9dc"/></symbol>
<symbol id="w" viewBox="0 0 1 1"><rect width="1" height="1" fill="#3d3d3d"/><path d="M0 .5H1M.5 0V.5M.25 .5V1M.75 .5V1" stroke="#8a8a8a" stroke-width=".06" fill="none"/></symbol>
<symbol id="g" viewBox="0 0 1 1"><rect width="1" height="1" fill="#efe9dc"/><circle cx=".5" cy=".5" r=".24" fill="none" stroke="#0072b2" stroke-width=".11"/></symbol>
<symbol id="b" viewBox="0 0 1 1"><rect width="1" height="1" fill="#efe9dc"/><rect x=".1" y=".1" width=".8" height=".8" rx=".06" fill="#e69f00" stroke="#4d3300" stroke-width=".07"/><path d="M.14 .14L.86 .86M.86 .14L.14 .86" stroke="#4d3300" stroke-width=".06"/></symbol>
<symbol id="B" viewBox="0 0 1 1"><rect width="1" height="1" fill="#efe9dc"/><rect x=".1" y=".1" width=".8" height=".8" rx=".06" fill="#009e73" stroke="#002b1f" stroke-width=".07"/><circle cx=".5" cy=".5" r=".2" fill="#fff" stroke="#002b1f" stroke-width=".07"/></symbol>
<symbol id="m" viewBox="0 0 1 1"><rect width="1" height="1" fill="#efe9dc"/><circle cx=".5" cy=".5" r=".32" fill="#cc79a7" stroke="#1a1a1a" stroke-width=".08"/><circle cx=".5" cy=".5" r=".09" fill="#1a1a1a"/></symbol>
<symbol id="M" viewBox="0 0 1 1"><rect width="1" height="1" fill="#efe9dc"/><circle cx=".5" cy=".5" r=".42" fill="none" stroke="#0072b2" stroke-width=".09"/><circle cx=".5" cy=".5" r=".26" fill="#cc79a7" stroke="#1a1a1a" stroke-width=".07"/><circle cx=".5" cy=".5" r=".08" fill="#1a1a1a"/></symbol>
<symbol id="x" viewBox="0 0 1 1"><rect width="1" height="1" fill="url(#hatch)"/></symbol>
<symbol id="c" viewBox="0 0 1 1"><rect x=".07" y=".07" width=".86" height=".86" fill="none" stroke="#000" stroke-width=".14"/><rect x=".07" y=".07" width=".86" height=".86" fill="none" stroke="#d55e00" stroke-width=".1" stroke-dasharray=".18 .1"/></symbol>
</defs></svg>
)svg";

// The list is left open here, so that another item can follow before kLegendEnd closes it. Each
// picture refers to a symbol of kShapes by its id, so the shapes must be in the same page. In the
// ignored square the stripes come after the box because SVG paints later elements over earlier
// ones. The floor's character is a no-break space, as a plain one would collapse in the code
// element.
constexpr char kLegend[] = R"html(<ul class="legend">
<li><svg viewBox="0 0 1 1" role="img" aria-label="wall"><use href="#w"/></svg>wall <code>#</code></li>
<li><svg viewBox="0 0 1 1" role="img" aria-label="floor"><use href="#f"/></svg>floor <code>&#160;</code></li>
<li><svg viewBox="0 0 1 1" role="img" aria-label="goal"><use href="#g"/></svg>goal <code>.</code></li>
<li><svg viewBox="0 0 1 1" role="img" aria-label="box"><use href="#b"/></svg>box <code>$</code></li>
<li><svg viewBox="0 0 1 1" role="img" aria-label="box on a goal"><use href="#B"/></svg>box on a goal <code>*</code></li>
<li><svg viewBox="0 0 1 1" role="img" aria-label="man"><use href="#m"/></svg>man <code>@</code></li>
<li><svg viewBox="0 0 1 1" role="img" aria-label="man on a goal"><use href="#M"/></svg>man on a goal <code>+</code></li>
<li><svg viewBox="0 0 1 1" role="img" aria-label="ignored square"><use href="#b"/><use href="#x"/></svg>striped and pale: a square the comparison ignores (unreachable, a dead box, a blind corridor)</li>
)html";

// A bare list item, valid only between kLegend and kLegendEnd. It shows the frame over a floor
// square, the same symbol the script puts on the positions listed in data-changes.
constexpr char kNearLegend[] =
    R"html(<li><svg viewBox="0 0 1 1" role="img" aria-label="differing square"><use href="#f"/><use href="#c"/></svg>framed: a square in which a near copy differs</li>
)html";

constexpr char kLegendEnd[] = R"html(</ul>
<p>Each picture is drawn from the level's rows, which stay readable (and can be copied) under it.
A copy is drawn turned so that it looks like the level it matches; its rows as they stand in its file follow it.</p>
)html";

// Draws each level's rows as a picture, the first ones at once and the others
// when they come near the screen; the
// rows move into a fold under it. The outside space is what the picture's
// edge reaches over blank squares.
constexpr char kScript[] = R"js(<script>
(function(){
var NS='http://www.w3.org/2000/svg',SYM={'#':'w',' ':'f','.':'g','$':'b','*':'B','@':'m','+':'M'};
function draw(pre){
  var rows=pre.textContent.replace(/\n$/,'').split('\n'),h=rows.length,w=0,i,r,c;
  for(i=0;i<h;i++)if(rows[i].length>w)w=rows[i].length;
  if(!w)return;
  var sq=[],out=[],st=[];
  for(r=0;r<h;r++)for(c=0;c<w;c++){sq.push(rows[r].charAt(c)||' ');out.push(false);}
  function seed(r,c){if(r<0||c<0||r>=h||c>=w)return;var k=r*w+c;if(out[k]||sq[k]!==' ')return;out[k]=true;st.push(k);}
  for(c=0;c<w;c++){seed(0,c);seed(h-1,c);}for(r=0;r<h;r++){seed(r,0);seed(r,w-1);}
  while(st.length){var k=st.pop(),y=(k/w)|0,x=k%w;seed(y-1,x);seed(y+1,x);seed(y,x-1);seed(y,x+1);}
  function marks(name){var m={},l=(pre.getAttribute(name)||'').split(' ');for(var j=0;j<l.length;j++)if(l[j])m[l[j]]=1;return m;}
  var fade=marks('data-fade'),diff=marks('data-changes');
  var svg=document.createElementNS(NS,'svg');
  svg.setAttribute('viewBox','0 0 '+w+' '+h);svg.setAttribute('class','pic');
  svg.setAttribute('role','img');svg.style.width=(w*1.6)+'em';
  var t=document.createElementNS(NS,'title');t.textContent=rows.join('\n');svg.appendChild(t);
  function put(id,x,y){var u=document.createElementNS(NS,'use');u.setAttribute('href','#'+id);
    u.setAttribute('x',x);u.setAttribute('y',y);u.setAttribute('width',1);u.setAttribute('height',1);svg.appendChild(u);}
  for(r=0;r<h;r++)for(c=0;c<w;c++){var k2=r*w+c;if(out[k2]){if(diff[r+'.'+c])put('c',c,r);continue;}put(SYM[sq[k2]]||'f',c,r);if(fade[r+'.'+c])put('x',c,r);if(diff[r+'.'+c])put('c',c,r);}
  var d=document.createElement('details'),s=document.createElement('summary');
  s.textContent='rows';pre.parentNode.insertBefore(svg,pre);pre.parentNode.insertBefore(d,pre);
  d.appendChild(s);d.appendChild(pre);
}
var pres=[].slice.call(document.querySelectorAll('pre.rows')),first=pres.splice(0,24);
first.forEach(draw);
if('IntersectionObserver' in window){
  var io=new IntersectionObserver(function(es){es.forEach(function(e){if(e.isIntersecting){io.unobserve(e.target);draw(e.target);}});},{rootMargin:'1200px 0px'});
  pres.forEach(function(p){io.observe(p);});
}else pres.forEach(draw);
})();
</script>
)js";

}  // namespace

// The title is copied as it stands, so it must already be HTML text, with its ampersands and angle
// brackets written as entities. The body is left open for the caller's content until AppendPageEnd
// closes it.
void AppendPageStart(std::string& out, const std::string& title) {
  // The doctype must be the first thing in the page, or browsers fall back to quirks mode; out is
  // therefore expected to be empty. The charset is declared ahead of the title so that it is known
  // before any text that may hold non-ASCII bytes.
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  out += title;
  out += "</title>\n<style>";
  // The style is inlined, so the page needs no other file. Its content-visibility rule lets a
  // browser skip the layout of entries far from the screen, holding about 18em of height for each
  // until it is first laid out; the print rule turns this off.
  out += kStyle;
  out += "</style>\n</head>\n<body>\n";
  // The shapes stand once at the top of the body and each square only refers to them, which keeps
  // a page of many levels small. Their svg has no size and is positioned absolutely, so it takes
  // no room. An id changed there must also change in the legend and in the script's SYM table.
  out += kShapes;
}

void AppendLegend(std::string& out, bool near) {
  out += kLegend;
  // Added only when asked for, so that a page without near copies does not explain a frame it
  // never shows.
  if (near) out += kNearLegend;
  out += kLegendEnd;
}

// Call this last: the script runs as soon as it is parsed and finds only the rows already above
// it. Where scripts are off, the rows simply stay as text.
void AppendPageEnd(std::string& out) {
  // The script pads short rows with blanks, then floods from the blank squares on the edge, up,
  // down, left and right, to find the outside, which gets no floor. With the rows "####", "#. #"
  // and " ###", w is 4: the blank at row 2, column 0 is k = 8 and lies outside, while the one at
  // row 1, column 2 is k = 6, is never reached and is drawn as floor. Positions in data-fade and
  // data-changes are zero-based row.column pairs parted by spaces, such as "1.2". Each pre is
  // unobserved before it is drawn, as drawing twice would add a second picture.
  out += kScript;
  out += "</body>\n</html>\n";
}
