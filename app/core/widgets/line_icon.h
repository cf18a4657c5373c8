#pragma once

// The names of the small line icons (core/widgets/line_icons.h paints them),
// apart from the painting so that records and tables can name an icon without
// the widgets.

enum class LineIcon {
  warning,  // filled triangle with an exclamation mark
  check,
  close,  // a cross
  chevronDown,
  chevronUp,
  chevronLeft,
  chevronRight,
  calendar,
  building,
  search,
  gear,
  document,
  listBullet,
  listNumber,
  square,
  indent,
  layers,
  qrScanner,
  star,
  person,
  cameraOff,
  cube,
  archive,
  bell,
  menu,  // three horizontal lines
  wifi,
  wifiOff,  // struck through
  clock,
  clearCircle,  // a white cross in a filled circle
  dollarCircle,
  creditCard,
  swapArrows,  // two opposite arrows
  questionCircle,
  trash,  // filled
  plus,
  refresh,  // a circular arrow
  wrench,
  desktop,  // a monitor on its stand
  barChart,
  ellipsis,  // three dots in a row
  personPlus,
  house,
  plusSquare,
  share,       // three joined nodes
  chatBubble,  // a speech bubble
  mail,        // an envelope
  phone,       // a handset
  mapPin,      // a location pin
  pencil,      // a pencil on a rectangle
  ellipsisVertical,
  history,   // a clock with an anticlockwise arrow
  sidebar,   // a frame with a column at its left
  grid,      // four squares
  keyboard,  // a keyboard with its keys
  pause,     // two bars
  // Drawn with a two-unit pen on the 24-unit grid, as the business profile's pages show them.
  colorFilter,  // three overlapping circles
  arrowLeft,
  arrowRight,
  floppyDisk,
  checkCircle,
  padlock,
  photo,
  signature,
  cloudUpload,
  hourglass,
  shieldSlash,
  shield,
  people,    // two persons, one behind the other
  eye,       // an open eye
  eyeSlash,  // the eye struck through
  bed,       // a bed seen from the side, its pillow at the left
  sparkles,  // a large and a small four-pointed star
  funnel,    // a filter
  // The drawer audit's marks, on the same grid.
  sealCheck,       // a scalloped seal with a check mark
  shieldCheck,     // a shield with a check mark
  arrowUpRight,    // a diagonal arrow up and to the right
  arrowDownRight,  // a diagonal arrow down and to the right
  arrowDownLeft,   // a diagonal arrow down and to the left
  arrowDownCircle,
  plusCircle,
  minusCircle,
  exclamationCircle,
  pieChart,
  equalsSign,
  moon,
  stopCircle,  // an octagon with a bar
  cart,
  box,               // a parcel
  openInNew,         // a square with an arrow out of its corner
  chatBubbles,       // two overlapping speech bubbles
  shoppingBag,       // a bag with its handle
  arrowRightCircle,  // an arrow pointing right in a circle
  trayDown,          // a tray with an arrow down into it
  documentChart,     // a page with three bars
  documentPdf,       // a page with "PDF" across it
  table,             // a grid of rows and columns
  // The PDF settings' marks, on the same grid.
  printer,      // a printer with its paper tray and a sheet coming out
  scissors,     // open scissors: two rings and crossed blades
  imageBroken,  // a picture frame torn across
  // The bookings' marks, on the same grid.
  tag,        // a price tag with its hole
  car,        // a car from the side
  briefcase,  // a case with its handle
};
