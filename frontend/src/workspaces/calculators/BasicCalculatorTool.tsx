import { useEffect, useReducer } from "react";

import {
  expressionLine,
  INITIAL_CALCULATOR,
  isOperation,
  KEYPAD,
  keyFromKeyboard,
  pressKey,
  statusText,
  type CalculatorKey,
} from "./basicCalculator";

const KEY_LABELS: Partial<Record<CalculatorKey, string>> = {
  C: "清除",
  "±": "正负号",
  "%": "百分比",
  "⌫": "退格",
};

function keyClass(key: CalculatorKey): string {
  if (key === "=") return "calc-key equals";
  if (isOperation(key)) return "calc-key operation";
  return /[0-9.]/.test(key) ? "calc-key" : "calc-key function";
}

// Typing into a field elsewhere on the page is left alone.
function typedIntoField(target: EventTarget | null): boolean {
  return target instanceof HTMLElement && target.closest("input, select, textarea") !== null;
}

export function BasicCalculatorTool() {
  const [state, press] = useReducer(pressKey, INITIAL_CALCULATOR);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.ctrlKey || event.metaKey || event.altKey) return;
      if (typedIntoField(event.target)) return;
      const key = keyFromKeyboard(event.key);
      if (!key) return;
      // Also keeps Enter from clicking a focused key and Escape from collapsing the window.
      event.preventDefault();
      press(key);
    };
    // Capturing runs before the window's own Escape handling, which then sees it handled.
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, []);

  return (
    <div className="calc-tool calc-split">
      <section className="workspace-panel calc-inputs basic-calculator" aria-label="普通计算器">
        <div className="calc-screen">
          <p className="calc-expression">{expressionLine(state)}</p>
          <output className="calc-display" aria-label="计算器显示" aria-live="polite">
            {state.display}
          </output>
        </div>
        <div className="calc-keypad" role="group" aria-label="计算器按键">
          {KEYPAD.flat().map((key) => (
            <button key={key} type="button" className={keyClass(key)} aria-label={KEY_LABELS[key]} onClick={() => press(key)}>
              {key}
            </button>
          ))}
        </div>
      </section>
      <section className="workspace-panel calc-result" aria-label="计算结果">
        <p className="panel-kicker">当前结果</p>
        <output className="calc-big">{state.display}</output>
        <p className={state.error ? "calc-status error" : "calc-status"}>{statusText(state)}</p>
        <p className="calc-hint">键盘可直接输入：数字、+ - * /、Enter、Backspace、Esc</p>
      </section>
    </div>
  );
}
