// The four-function calculator as a state machine: every key press maps one state to the next.

export type Operation = "+" | "-" | "×" | "÷";
export type CalculatorKey =
  | "0" | "1" | "2" | "3" | "4" | "5" | "6" | "7" | "8" | "9"
  | "." | "C" | "±" | "%" | "⌫" | "=" | Operation;

export interface CalculatorState {
  display: string;
  accumulator: number | null;
  operation: Operation | null;
  waiting: boolean;
  error: boolean;
}

export const INITIAL_CALCULATOR: CalculatorState = {
  display: "0",
  accumulator: null,
  operation: null,
  waiting: false,
  error: false,
};

export const ERROR_DISPLAY = "Error";

// Keypad rows, top to bottom.
export const KEYPAD: readonly (readonly CalculatorKey[])[] = [
  ["C", "±", "%", "⌫"],
  ["7", "8", "9", "÷"],
  ["4", "5", "6", "×"],
  ["1", "2", "3", "-"],
  ["0", ".", "=", "+"],
];

const OPERATIONS: readonly string[] = ["+", "-", "×", "÷"];

export function isOperation(key: string): key is Operation {
  return OPERATIONS.includes(key);
}

// 12 significant digits, shortest form (exponent form for very large or small values).
export function numberForm(value: number): string {
  return String(Number(value.toPrecision(12)));
}

function apply(left: number, operation: Operation, right: number): number {
  switch (operation) {
    case "+":
      return left + right;
    case "-":
      return left - right;
    case "×":
      return left * right;
    case "÷":
      return left / right;
  }
}

const failed: CalculatorState = { ...INITIAL_CALCULATOR, display: ERROR_DISPLAY, error: true };

// Division by zero and overflow both leave nothing that can be computed on.
function failedOn(value: number): CalculatorState | null {
  return Number.isFinite(value) ? null : failed;
}

function digit(state: CalculatorState, key: string): CalculatorState {
  if (state.error || state.waiting) return { ...state, display: key, waiting: false, error: false };
  return { ...state, display: state.display === "0" ? key : state.display + key };
}

function point(state: CalculatorState): CalculatorState {
  if (state.error || state.waiting) return { ...state, display: "0.", waiting: false, error: false };
  return state.display.includes(".") ? state : { ...state, display: state.display + "." };
}

function backspace(state: CalculatorState): CalculatorState {
  if (state.waiting) return state;
  const shorter = state.display.slice(0, -1);
  return { ...state, display: shorter === "" || shorter === "-" ? "0" : shorter };
}

function percent(state: CalculatorState): CalculatorState {
  const value = Number(state.display);
  const additive = state.operation === "+" || state.operation === "-";
  const scaled =
    state.accumulator !== null && additive ? (state.accumulator * value) / 100 : value / 100;
  return { ...state, display: numberForm(scaled) };
}

function operator(state: CalculatorState, operation: Operation): CalculatorState {
  // After "=" nothing is pending: the shown result is the new left operand.
  if (state.waiting && state.accumulator !== null) return { ...state, operation };
  const value = Number(state.display);
  if (state.accumulator === null || state.operation === null) {
    return { ...state, accumulator: value, operation, waiting: true };
  }
  const next = apply(state.accumulator, state.operation, value);
  return (
    failedOn(next) ?? {
      ...state,
      display: numberForm(next),
      accumulator: next,
      operation,
      waiting: true,
    }
  );
}

function equals(state: CalculatorState): CalculatorState {
  if (state.accumulator === null || state.operation === null || state.waiting) return state;
  const next = apply(state.accumulator, state.operation, Number(state.display));
  return (
    failedOn(next) ?? {
      ...state,
      display: numberForm(next),
      accumulator: null,
      operation: null,
      waiting: true,
    }
  );
}

export function pressKey(state: CalculatorState, key: CalculatorKey): CalculatorState {
  if (key === "C") return INITIAL_CALCULATOR;
  if (key === ".") return point(state);
  if (/^[0-9]$/.test(key)) return digit(state, key);
  if (state.error) return state;
  if (key === "⌫") return backspace(state);
  if (key === "±") return { ...state, display: numberForm(-Number(state.display)) };
  if (key === "%") return percent(state);
  if (key === "=") return equals(state);
  return isOperation(key) ? operator(state, key) : state;
}

// The line above the display.
export function expressionLine(state: CalculatorState): string {
  if (state.accumulator === null) return "STANDARD CALCULATOR";
  return `${numberForm(state.accumulator)} ${state.operation ?? ""}`.trimEnd();
}

export function statusText(state: CalculatorState): string {
  if (state.error) return "无法计算";
  return state.operation ? `等待 ${state.operation} 运算` : "就绪";
}

const KEYBOARD: Record<string, CalculatorKey> = {
  "+": "+",
  "-": "-",
  "*": "×",
  x: "×",
  X: "×",
  "/": "÷",
  "=": "=",
  Enter: "=",
  Backspace: "⌫",
  Delete: "C",
  Escape: "C",
  "%": "%",
  ".": ".",
  ",": ".",
};

// The calculator key a keyboard key stands for, or null for keys the calculator leaves alone.
export function keyFromKeyboard(key: string): CalculatorKey | null {
  if (/^[0-9]$/.test(key)) return key as CalculatorKey;
  return KEYBOARD[key] ?? null;
}
