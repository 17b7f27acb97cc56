// The screen figures SetWindowMode passes to the host, in CSS pixels. Browsers differ in what
// they report, so missing values fall back to the whole screen and a ratio of 1.

export interface ScreenLike {
  availLeft?: number;
  availTop?: number;
  availWidth?: number;
  availHeight?: number;
  width?: number;
  height?: number;
}

export type WindowModeArguments = [
  availLeft: number,
  availTop: number,
  availWidth: number,
  availHeight: number,
  devicePixelRatio: number,
];

export function windowModeArguments(
  screen: ScreenLike,
  devicePixelRatio: number | undefined,
): WindowModeArguments {
  return [
    screen.availLeft || 0,
    screen.availTop || 0,
    screen.availWidth || screen.width || 0,
    screen.availHeight || screen.height || 0,
    devicePixelRatio || 1,
  ];
}

// The arguments for the screen that shows this page.
export function currentWindowModeArguments(): WindowModeArguments {
  return windowModeArguments(window.screen as ScreenLike, window.devicePixelRatio);
}
