// The register's product grid over 50 000 products as a web page: the same synthetic catalogue
// as bench/support/large_catalogue.cpp, the same filter rule as CatalogFilter, the same columns
// and card size as product_grid_rules, and only the cards in view (and one row around it) in
// the DOM, their nodes reused as the view scrolls or the filter changes.
"use strict";

const kCategories = ["Apparel", "Footwear", "Coffee", "Bakery", "Accessories", "Pharmacy",
  "Electronics"];
const kWords = ["Classic", "Linen", "Running", "Sourdough", "Oat", "Smart", "Travel", "Herbal",
  "Canvas", "Denim", "Espresso", "Leather"];
const kThings = ["Tee", "Shirt", "Shoe", "Loaf", "Latte", "Watch", "Mug", "Tea", "Sneaker",
  "Jacket", "Cup", "Boot"];
const kAllItems = "All Items";
const kSpacing = 14;
const kAspect = 0.76;

// The keyword icons of gridrules::productIcon: lower-cased words first, then as written.
const kLowerKeywords = [["espresso", "\ue541"], ["latte", "\ue541"], ["cappuccino", "\ue541"],
  ["coffee", "\ue541"], ["burger", "\uea61"], ["pizza", "\ue552"], ["croissant", "\uea53"],
  ["toast", "\uea53"], ["sandwich", "\uea53"], ["bread", "\uea53"], ["cake", "\ue7e9"],
  ["tiramisu", "\ue7e9"], ["dessert", "\ue7e9"], ["sweet", "\ue7e9"], ["salad", "\uea57"]];
const kKeywords = [["Shoes", "\ue566"], ["Jersey", "\uf19e"], ["Shorts", "\uf19e"],
  ["Hoodie", "\uf19e"], ["Basketball", "\uea26"], ["Dumbbell", "\ueb43"], ["Tennis", "\uea32"],
  ["Cap", "\uea12"], ["Watch", "\ue334"], ["Flask", "\ue544"]];

function iconFor(name) {
  const lower = name.toLowerCase();
  for (const [word, glyph] of kLowerKeywords) if (lower.includes(word)) return glyph;
  for (const [word, glyph] of kKeywords) if (name.includes(word)) return glyph;
  return "\uf1cc";
}

function largeCatalogue(n) {
  const products = new Array(n);
  for (let i = 0; i < n; ++i) {
    const name = `${kWords[i % 12]} ${kThings[Math.floor(i / 12) % 12]} ${i}`;
    const category = kCategories[i % 7];
    products[i] = {
      name, sku: `SKU-${100000 + i}`, category, price: 1.5, stock: 10,
      lowerName: name.toLowerCase(), lowerCategory: category.toLowerCase(),
      categoryText: category.toUpperCase(), priceText: "$1.50", stockText: "10 in stock",
      icon: iconFor(name),
    };
  }
  return products;
}

// CatalogFilter's rule: the category is "All Items" or equal; an empty search, or the search
// text lower-cased in the lower-cased name or category, or as typed in the SKU.
function filterRows(products, category, search) {
  const all = category === kAllItems;
  const lowerSearch = search.toLowerCase();
  const rows = [];
  for (let i = 0; i < products.length; ++i) {
    const p = products[i];
    if (!all && p.category !== category) continue;
    if (search === "" || p.lowerName.includes(lowerSearch) || p.sku.includes(search) ||
        p.lowerCategory.includes(lowerSearch)) rows.push(i);
  }
  return rows;
}

function columnsFor(width) {
  if (width >= 1500) return 6;
  if (width >= 1200) return 5;
  if (width >= 900) return 4;
  if (width >= 600) return 3;
  return 2;
}

const products = largeCatalogue(50000);
const area = document.getElementById("gridArea");
const spacer = document.getElementById("spacer");
const empty = document.getElementById("empty");
const searchField = document.getElementById("search");
let category = kAllItems;
let rows = filterRows(products, category, "");
const pool = [];

function makeCard() {
  const card = document.createElement("div");
  card.className = "card";
  card.innerHTML = '<div class="picture"><span class="icon"></span><span class="badge"></span>' +
    '</div><div class="category"></div><div class="name"></div>' +
    '<div class="priceRow"><span class="price"></span><button class="add">\ue854</button></div>';
  card.parts = {
    icon: card.querySelector(".icon"), badge: card.querySelector(".badge"),
    category: card.querySelector(".category"), name: card.querySelector(".name"),
    price: card.querySelector(".price"),
  };
  card.shown = -1;
  area.appendChild(card);
  return card;
}

// Lays out the cards of the rows in view; the rest of the pool is hidden.
function render() {
  const width = area.clientWidth;
  const columns = columnsFor(width);
  const cardWidth = Math.max(0, (width - kSpacing * (columns - 1)) / columns);
  const cardHeight = cardWidth / kAspect;
  const cellHeight = cardHeight + kSpacing;
  const lineCount = Math.ceil(rows.length / columns);
  spacer.style.height = `${Math.max(0, lineCount * cellHeight - kSpacing)}px`;
  empty.hidden = rows.length > 0;
  const first = Math.max(0, Math.floor(area.scrollTop / cellHeight) - 1);
  const last = Math.min(lineCount, Math.ceil((area.scrollTop + area.clientHeight) / cellHeight) + 1);
  let used = 0;
  for (let line = first; line < last; ++line) {
    for (let c = 0; c < columns; ++c) {
      const at = line * columns + c;
      if (at >= rows.length) break;
      const card = pool[used] || (pool[used] = makeCard());
      ++used;
      const p = products[rows[at]];
      if (card.shown !== rows[at]) {
        card.shown = rows[at];
        card.parts.icon.textContent = p.icon;
        card.parts.badge.textContent = p.stockText;
        card.parts.category.textContent = p.categoryText;
        card.parts.name.textContent = p.name;
        card.parts.price.textContent = p.priceText;
      }
      card.style.width = `${cardWidth}px`;
      card.style.height = `${cardHeight}px`;
      card.style.transform = `translate(${c * (cardWidth + kSpacing)}px, ${line * cellHeight}px)`;
      card.hidden = false;
    }
  }
  for (let i = used; i < pool.length; ++i) pool[i].hidden = true;
}

function buildChips() {
  const chips = document.getElementById("chips");
  for (const name of [kAllItems, ...kCategories]) {
    const chip = document.createElement("button");
    chip.className = "chip" + (name === category ? " selected" : "");
    chip.textContent = name;
    chip.addEventListener("click", () => {
      category = name;
      for (const other of chips.children) other.classList.toggle("selected", other === chip);
      rows = filterRows(products, category, searchField.value);
      area.scrollTop = 0;
      render();
    });
    chips.appendChild(chip);
  }
}

// Calls `done` once the frame that shows the changes made so far has been produced: the task
// posted from requestAnimationFrame runs after that frame's paint.
function afterNextFrame(done) {
  requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => done(performance.now());
    channel.port2.postMessage(0);
  });
}

// Measurements the runner reads: the first frame with the grid (time since the epoch, ms), and
// for each key typed into the search field the time from the key event to its frame.
window.benchFirstFrameEpochMs = null;
window.benchKeyMs = [];
let keyAt = null;
searchField.addEventListener("keydown", (e) => { keyAt = e.timeStamp; }, true);
searchField.addEventListener("input", () => {
  rows = filterRows(products, category, searchField.value);
  area.scrollTop = 0;
  render();
  const from = keyAt;
  keyAt = null;
  if (from !== null) afterNextFrame((now) => window.benchKeyMs.push(now - from));
});
area.addEventListener("scroll", render, { passive: true });
window.addEventListener("resize", render);

buildChips();
render();
afterNextFrame((now) => { window.benchFirstFrameEpochMs = performance.timeOrigin + now; });
