<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>DeviceInfo</name>
    <message>
        <source>Setting failed: the device is busy (%1)</source>
        <translation>设置失败：设备正忙（%1）</translation>
    </message>
    <message>
        <source>Error: %1 is already in use (%2)</source>
        <translation>错误：%1 已被占用（%2）</translation>
    </message>
    <message>
        <source>Error: Password may hold only plain ASCII letters, digits and signs</source>
        <translation>错误：密码只能包含 ASCII 字母、数字和符号</translation>
    </message>
    <message>
        <source>Error: Password is too long (at most 8 characters)</source>
        <translation>错误：密码过长（最多 8 个字符）</translation>
    </message>
    <message>
        <source>Error: Account may hold only plain ASCII letters, digits and signs</source>
        <translation>错误：账户只能包含 ASCII 字母、数字和符号</translation>
    </message>
    <message>
        <source>Error: Account is too long (at most 8 characters)</source>
        <translation>错误：账户过长（最多 8 个字符）</translation>
    </message>
    <message>
        <source>Error: no device can use this default gateway</source>
        <translation>错误：设备无法使用此默认网关</translation>
    </message>
    <message>
        <source>Error: the default gateway is outside the device's subnet</source>
        <translation>错误：默认网关不在设备的子网内</translation>
    </message>
    <message>
        <source>Error: Subnet mask is not correct (ones, then zeros, with room for devices)</source>
        <translation>错误：子网掩码不正确（应为连续的 1 后接 0，并留有设备地址）</translation>
    </message>
    <message>
        <source>Error: the IP address is the subnet's network or broadcast address</source>
        <translation>错误：该 IP 地址是子网的网络地址或广播地址</translation>
    </message>
    <message>
        <source>Error: no device can use this IP address (0.0.0.0, broadcast, loopback or multicast)</source>
        <translation>错误：设备无法使用此 IP 地址（0.0.0.0、广播、回环或组播地址）</translation>
    </message>
    <message>
        <source>Setting failed: the device refused the %1</source>
        <translation>设置失败：设备拒绝了%1</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>account</source>
        <translation>账户</translation>
    </message>
    <message>
        <source>device name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>serial number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>network settings</source>
        <translation>网络设置</translation>
    </message>
    <message>
        <source>Error: Device name is too long (at most 30 bytes)</source>
        <translation>错误：设备名称过长（最多30字节）</translation>
    </message>
    <message>
        <source>Error: Serial number is too long (at most 16 bytes)</source>
        <translation>错误：序列号过长（最多16字节）</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>配置方式</translation>
    </message>
    <message>
        <source>Close Page</source>
        <translation>关闭页面</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Firmware</source>
        <translation>软件版本</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>DeviceInfo</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Error: Default gateway is not correct</source>
        <translation>错误：默认网关格式不正确</translation>
    </message>
    <message>
        <source>Error: IP address is not correct</source>
        <translation>错误：IP地址格式不正确</translation>
    </message>
    <message>
        <source>Factory Reset failed</source>
        <translation>恢复出厂设置失败</translation>
    </message>
    <message>
        <source>Factory Reset success</source>
        <translation>恢复出厂设置成功</translation>
    </message>
    <message>
        <source>Factory Set</source>
        <translation>出厂设置</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>默认网关</translation>
    </message>
    <message>
        <source>Generate Profile</source>
        <translation>生成配置文件</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>MAC Generation</source>
        <translation>MAC生成</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>Parameter Files (*.txt)</source>
        <translation>参数文件</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Physical Address</source>
        <translation>物理地址</translation>
    </message>
    <message>
        <source>Preferred DNS</source>
        <translation>首选DNS</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Save error</source>
        <translation>保存错误</translation>
    </message>
    <message>
        <source>Save succes</source>
        <translation>保存成功</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Setting failed</source>
        <translation>设置失败</translation>
    </message>
    <message>
        <source>Setting success, please re-search</source>
        <translation>设置成功，请重新搜索</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>save parameter</source>
        <translation>保存参数</translation>
    </message>
    <message>
        <source>Address change</source>
        <translation>地址修改</translation>
    </message>
</context>
<context>
    <name>DeviceModel</name>
    <message>
        <source>Upgraded, but not seen back after its reboot: check it by hand</source>
        <translation>已升级，但重启后未再应答：请手动检查</translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Not activated: check it and choose &quot;Activate checked devices&quot; (right click) to give it its own password</source>
        <translation>未激活：勾选它，然后选择“激活选中的设备”（右键）为它设置自己的密码</translation>
    </message>
    <message>
        <source>Still on the universal password: anyone on the network can log in to it</source>
        <translation>仍在使用通用密码：网络上的任何人都能登录它</translation>
    </message>
    <message>
        <source>%1 (%2 devices)</source>
        <translation>%1（%2 台设备）</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>check by hand</source>
        <translation>请手动检查</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>ONVIF device of another maker (%1): found by WS-Discovery, reached through ONVIF</source>
        <translation>其他厂商的 ONVIF 设备（%1）：由 WS-Discovery 发现，通过 ONVIF 访问</translation>
    </message>
    <message>
        <source>ONVIF device of another maker: found by WS-Discovery, reached through ONVIF</source>
        <translation>其他厂商的 ONVIF 设备：由 WS-Discovery 发现，通过 ONVIF 访问</translation>
    </message>
</context>
<context>
    <name>DeviceRowDelegate</name>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>Rebooting</source>
        <translation>重启中</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>校验中</translation>
    </message>
</context>
<context>
    <name>Vantari</name>
    <message>
        <source>The file is not a parameter text (it holds bytes that are not text). Nothing was sent.</source>
        <translation>文件不是参数文本（含有非文本字节）。未发送任何内容。</translation>
    </message>
    <message>
        <source>The file is too large to be a device's parameters. Nothing was sent.</source>
        <translation>文件过大，不是设备的参数文件。未发送任何内容。</translation>
    </message>
    <message>
        <source>The file holds more than the %1 bytes of parameters a device keeps. Nothing was sent.</source>
        <translation>文件内容超过设备可保存的 %1 字节参数。未发送任何内容。</translation>
    </message>
    <message>
        <source>The file is empty: importing it would wipe the devices' parameters. Nothing was sent.</source>
        <translation>文件为空：导入它会清除设备的参数。未发送任何内容。</translation>
    </message>
    <message numerus="yes">
        <source>%n device(s) took the image but were not seen back after the reboot: check them by hand (amber rows).</source>
        <translation>
            <numerusform>%n 台设备已接收固件，但重启后未再应答：请手动检查（琥珀色行）。</numerusform>
        </translation>
    </message>
    <message>
        <source>Failed to connect to camera</source>
        <translation>连接摄像机失败</translation>
    </message>
    <message>
        <source>Fireware Files (*.bin)</source>
        <translation>固件(*.bin)</translation>
    </message>
    <message>
        <source>Import Device</source>
        <translation>导入配置文件</translation>
    </message>
    <message>
        <source>Please select one device </source>
        <translation>请选择一个设备</translation>
    </message>
    <message>
        <source>Update failed !!!</source>
        <translation>升级失败！！！</translation>
    </message>
    <message>
        <source>Update success </source>
        <translation>升级成功</translation>
    </message>
    <message>
        <source>Update success but reboot failed </source>
        <translation>升级成功但重启失败，请手动重启</translation>
    </message>
    <message>
        <source>Upgrate Device</source>
        <translation>升级设备</translation>
    </message>
    <message>
        <source>error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>open file error</source>
        <translation>打开文件失败</translation>
    </message>
    <message>
        <source>save Fireware</source>
        <translation>备份固件</translation>
    </message>
    <message>
        <source>Activate checked devices...</source>
        <translation>激活选中的设备...</translation>
    </message>
    <message>
        <source>Control password...</source>
        <translation>控制密码...</translation>
    </message>
    <message>
        <source>Check the devices to activate: they are marked with a blue sign.</source>
        <translation>请勾选要激活的设备：它们带有蓝色标记。</translation>
    </message>
    <message numerus="yes">
        <source>%n device(s) will get this control password. It is sent sealed for each device alone and kept in the system&apos;s credential store.</source>
        <translation>
            <numerusform>%n 台设备将获得此控制密码。密码为每台设备单独加密发送，并保存在系统的凭据存储中。</numerusform>
        </translation>
    </message>
    <message>
        <source>The system&apos;s credential store did not keep the password (%1): give it again with &quot;Control password...&quot; after a restart.</source>
        <translation>系统的凭据存储未能保存密码（%1）：重启后请通过“控制密码...”再次输入。</translation>
    </message>
    <message numerus="yes">
        <source>%n device(s) activated with their own password.</source>
        <translation>
            <numerusform>%n 台设备已用自己的密码激活。</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 device(s) activated; not activated:</source>
        <translation>%1 台设备已激活；未激活的：</translation>
    </message>
    <message>
        <source>The control password of this site&apos;s activated devices. It is kept in the system&apos;s credential store.</source>
        <translation>本现场已激活设备的控制密码。它保存在系统的凭据存储中。</translation>
    </message>
    <message>
        <source>The device is not activated: check it and choose &quot;Activate checked devices...&quot; (right click).</source>
        <translation>设备未激活：请勾选它并选择“激活选中的设备...”（右键）。</translation>
    </message>
    <message>
        <source>The device refused the login: give its control password with &quot;Control password...&quot; (right click).</source>
        <translation>设备拒绝了登录：请通过“控制密码...”（右键）输入它的控制密码。</translation>
    </message>
    <message>
        <source>Assign addresses...</source>
        <translation>分配地址...</translation>
    </message>
    <message>
        <source>Ranges...</source>
        <translation>范围...</translation>
    </message>
    <message numerus="yes">
        <source>+ %n range(s)</source>
        <translation>
            <numerusform>+ %n 个范围</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 of %2 addresses asked</source>
        <translation>已询问 %1 / %2 个地址</translation>
    </message>
    <message>
        <source>Save inventory...</source>
        <translation>保存设备清单...</translation>
    </message>
    <message>
        <source>Save inventory</source>
        <translation>保存设备清单</translation>
    </message>
    <message>
        <source>JSON (*.json);;CSV (*.csv)</source>
        <translation>JSON (*.json);;CSV (*.csv)</translation>
    </message>
    <message>
        <source>Inventory of %1 device(s) saved to %2.</source>
        <translation>%1 台设备的清单已保存到 %2。</translation>
    </message>
    <message>
        <source>The inventory could not be saved to %1: %2</source>
        <translation>无法将设备清单保存到 %1：%2</translation>
    </message>
    <message>
        <source>%1 device(s) could not be read: their rows hold what the search gave.</source>
        <translation>%1 台设备无法读取：其行中为搜索所得的信息。</translation>
    </message>
    <message>
        <source>The device refused the login: it was activated with another control password than this site&apos;s. Give its password with &quot;Control password...&quot; (right click).</source>
        <translation>设备拒绝登录：它是用与本现场不同的控制密码激活的。请通过&quot;控制密码...&quot;（右键）提供它的密码。</translation>
    </message>
</context>
<context>
    <name>VantariClass</name>
    <message>
        <source>(Product Version)</source>
        <translation>(生产版本)</translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>设备列表</translation>
    </message>
    <message>
        <source>Fail:</source>
        <translation>失败：</translation>
    </message>
    <message>
        <source>Import Profile</source>
        <translation>导入配置文件</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Onvif</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Vantari</source>
        <translation>Vantari</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Success:</source>
        <translation>成功：</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>backup</source>
        <translation>备份</translation>
    </message>
    <message>
        <source>v1.0.15</source>
        <translation>v1.0.15</translation>
    </message>
    <message>
        <source>Allow downgrade</source>
        <translation>允许降级</translation>
    </message>
    <message>
        <source>Also send an image that names an older version than a device runs</source>
        <translation>也发送版本比设备当前版本旧的固件</translation>
    </message>
</context>
<context>
    <name>SearchReport</name>
    <message numerus="yes">
        <source>%1: listened on UDP port %2, %n datagram(s) arrived.</source>
        <translation>
            <numerusform>%1：已在 UDP 端口 %2 监听，收到 %n 个数据报。</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing answered: check that the devices are powered and on the network of %1.</source>
        <translation>没有任何应答：请检查设备是否通电并位于 %1 所在的网络。</translation>
    </message>
    <message>
        <source>Windows treats the network of %1 as Public, and its firewall may be blocking the devices' answers. Allow Vantari through Windows Defender Firewall on public networks (Control Panel, Windows Defender Firewall, Allow an app through the firewall), or make this network Private (Settings, Network &amp; Internet, the connection's properties).</source>
        <translation>Windows 将 %1 所在的网络视为公用网络，其防火墙可能拦截了设备的应答。请在 Windows Defender 防火墙中允许 Vantari 通过公用网络（控制面板 &gt; Windows Defender 防火墙 &gt; 允许应用通过防火墙），或将此网络设为专用网络（设置 &gt; 网络和 Internet &gt; 该连接的属性）。</translation>
    </message>
    <message>
        <source>Close the program that holds the port, or pick another address, and search again.</source>
        <translation>请关闭占用该端口的程序，或选择其他地址，然后重新搜索。</translation>
    </message>
    <message>
        <source>No device found from %1.</source>
        <translation>从 %1 未找到设备。</translation>
    </message>
    <message>
        <source>The search from %1 may have missed devices.</source>
        <translation>从 %1 的搜索可能遗漏了设备。</translation>
    </message>
    <message>
        <source>Private search</source>
        <translation>私有搜索</translation>
    </message>
    <message>
        <source>WS-Discovery</source>
        <translation>WS-Discovery 搜索</translation>
    </message>
    <message>
        <source>%1: could not listen: %2</source>
        <translation>%1：无法监听：%2</translation>
    </message>
    <message numerus="yes">
        <source>Range search: %n address(es) asked, %1 device(s) answered.</source>
        <translation>
            <numerusform>范围搜索：已询问 %n 个地址，%1 台设备应答。</numerusform>
        </translation>
    </message>
    <message>
        <source>Range search: could not send its probes: %1</source>
        <translation>范围搜索：无法发送探测：%1</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>Activate devices</source>
        <translation>激活设备</translation>
    </message>
    <message>
        <source>Control password</source>
        <translation>控制密码</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Again:</source>
        <translation>再次输入：</translation>
    </message>
    <message>
        <source>The two passwords differ.</source>
        <translation>两次输入的密码不一致。</translation>
    </message>
    <message>
        <source>Type the password.</source>
        <translation>请输入密码。</translation>
    </message>
</context>
<context>
    <name>PasswordRules</name>
    <message>
        <source>The password must have 8 to 32 characters.</source>
        <translation>密码须为 8 到 32 个字符。</translation>
    </message>
    <message>
        <source>The password may only hold letters A-Z and a-z, digits, spaces and the signs of an English keyboard.</source>
        <translation>密码只能包含字母 A-Z 和 a-z、数字、空格以及英文键盘上的符号。</translation>
    </message>
    <message>
        <source>The password must mix at least three of: upper-case letters, lower-case letters, digits, other signs.</source>
        <translation>密码须至少包含以下三类：大写字母、小写字母、数字、其他符号。</translation>
    </message>
    <message>
        <source>The universal password cannot be a device&apos;s own password.</source>
        <translation>通用密码不能作为设备自己的密码。</translation>
    </message>
    <message>
        <source>The password must not contain the user name &quot;admin&quot;.</source>
        <translation>密码不能包含用户名“admin”。</translation>
    </message>
    <message>
        <source>8 to 32 characters (letters, digits, signs), at least three of upper case, lower case, digits and signs; not the universal password, not containing &quot;admin&quot;.</source>
        <translation>8 到 32 个字符（字母、数字、符号），至少包含大写、小写、数字、符号中的三类；不能是通用密码，不能包含“admin”。</translation>
    </message>
</context>
<context>
    <name>AssignDialog</name>
    <message>
        <source>Assign addresses</source>
        <translation>分配地址</translation>
    </message>
    <message>
        <source>the adapter&apos;s</source>
        <translation>网卡的</translation>
    </message>
    <message>
        <source>each device&apos;s own</source>
        <translation>各设备自己的</translation>
    </message>
    <message>
        <source>First address:</source>
        <translation>起始地址：</translation>
    </message>
    <message>
        <source>Subnet mask:</source>
        <translation>子网掩码：</translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation>网关：</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>New address</source>
        <translation>新地址</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>掩码</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>规划</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>分配</translation>
    </message>
    <message numerus="yes">
        <source>%n device(s) answer from %1. Each gets an address of its own, by its MAC; addresses where anything answers are skipped.</source>
        <translation>
            <numerusform>%n 台设备从 %1 应答。每台设备按其 MAC 获得自己的地址；有任何应答的地址将被跳过。</numerusform>
        </translation>
    </message>
    <message>
        <source>Planning: asking every candidate address...</source>
        <translation>正在规划：逐一询问候选地址...</translation>
    </message>
    <message numerus="yes">
        <source>%n address(es) skipped: something answers there.</source>
        <translation>
            <numerusform>跳过 %n 个地址：那里有应答。</numerusform>
        </translation>
    </message>
    <message>
        <source>No plan: %1</source>
        <translation>无法规划：%1</translation>
    </message>
    <message>
        <source>Assigning...</source>
        <translation>正在分配...</translation>
    </message>
    <message>
        <source>%1 of %2 device(s) answer at their new address.</source>
        <translation>%2 台设备中有 %1 台在新地址应答。</translation>
    </message>
    <message>
        <source>assigned</source>
        <translation>已分配</translation>
    </message>
    <message>
        <source>took the address; looking for it there...</source>
        <translation>已接受地址；正在新地址查找...</translation>
    </message>
    <message>
        <source>took the address, but not seen there: check it by hand</source>
        <translation>已接受地址，但在新地址未见应答：请手动检查</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>无应答</translation>
    </message>
    <message>
        <source>refused: wrong control password</source>
        <translation>被拒绝：控制密码错误</translation>
    </message>
    <message>
        <source>no control password known: give it with &quot;Control password...&quot;</source>
        <translation>未知控制密码：请通过“控制密码...”输入</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
</context>
<context>
    <name>RangeDialog</name>
    <message>
        <source>Search ranges</source>
        <translation>搜索范围</translation>
    </message>
    <message>
        <source>Devices behind a router are not found by the multicast searches. Each address of these ranges is also asked, from the chosen address. One range per line: 198.18.21.0/24 or 198.18.21.10-198.18.21.50, at most %1 addresses in all.</source>
        <translation>路由器后面的设备无法通过组播搜索找到。这些范围内的每个地址也会从所选地址逐一询问。每行一个范围：198.18.21.0/24 或 198.18.21.10-198.18.21.50，总共最多 %1 个地址。</translation>
    </message>
    <message>
        <source>No range: the search stays on the local network.</source>
        <translation>无范围：搜索仅限本地网络。</translation>
    </message>
    <message numerus="yes">
        <source>%n address(es) will be asked.</source>
        <translation>
            <numerusform>将询问 %n 个地址。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AddressRange</name>
    <message>
        <source>%1: not a range (write 198.18.21.0/24 or 198.18.21.10-198.18.21.50)</source>
        <translation>%1：不是有效范围（请写成 198.18.21.0/24 或 198.18.21.10-198.18.21.50）</translation>
    </message>
    <message>
        <source>%1: too many addresses: a range may be a /16 at most (at most %2 addresses in all)</source>
        <translation>%1：地址过多：范围最大为 /16（总共最多 %2 个地址）</translation>
    </message>
    <message>
        <source>%1: the prefix must be from 16 to 32</source>
        <translation>%1：前缀必须在 16 到 32 之间</translation>
    </message>
    <message>
        <source>%1: reversed: the first address comes after the last</source>
        <translation>%1：顺序颠倒：起始地址在结束地址之后</translation>
    </message>
    <message>
        <source>%1: too many addresses (at most %2 in all)</source>
        <translation>%1：地址过多（总共最多 %2 个）</translation>
    </message>
    <message>
        <source>%1: holds addresses no device can have (loopback, multicast or broadcast)</source>
        <translation>%1：包含设备不可能使用的地址（环回、组播或广播）</translation>
    </message>
    <message>
        <source>%1 addresses in all: at most %2 may be searched at once</source>
        <translation>总共 %1 个地址：一次最多可搜索 %2 个</translation>
    </message>
</context>
<context>
    <name>Verdict</name>
    <message>
        <source>upgraded</source>
        <translation>已升级</translation>
    </message>
    <message>
        <source>imported</source>
        <translation>已导入</translation>
    </message>
    <message>
        <source>assigned</source>
        <translation>已分配</translation>
    </message>
    <message>
        <source>unconfirmed</source>
        <translation>未确认：请手动检查</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>not started</source>
        <translation>未开始</translation>
    </message>
</context>
<context>
    <name>cli</name>
    <message>
        <source>Speak en (English) or zh (Chinese); default: the system&apos;s language.</source>
        <translation>使用 en（英文）或 zh（中文）；默认：系统的语言。</translation>
    </message>
    <message>
        <source>vantari-cli: --lang takes en or zh</source>
        <translation>vantari-cli：--lang 取 en 或 zh</translation>
    </message>
    <message>
        <source>Gives factory-new (inactive) devices their own control password, each addressed by its MAC, so devices sharing one address are activated one by one. The password is read without echo on a terminal (twice), or as one line of standard input; it is sent sealed for the device alone and kept in the system&apos;s credential store for the site ($VANTARI_SITE, or &apos;default&apos;).</source>
        <translation>为出厂新设备（未激活）设置自己的控制密码，按 MAC 逐台指定，因此共用一个地址的设备会逐台激活。在终端上密码不回显读取（两次），否则从标准输入读取一行；密码加密后只发给该设备，并保存在系统的凭据存储中，归属该现场（$VANTARI_SITE，或“default”）。</translation>
    </message>
    <message>
        <source>A device to activate (repeatable).</source>
        <translation>要激活的设备（可重复）。</translation>
    </message>
    <message>
        <source>Activate every inactive device the search finds.</source>
        <translation>激活搜索找到的每台未激活设备。</translation>
    </message>
    <message>
        <source>The local address to search and activate from (default: the first of &apos;vantari-cli adapters&apos;).</source>
        <translation>搜索和激活所用的本机地址（默认：“vantari-cli adapters”列出的第一个）。</translation>
    </message>
    <message>
        <source>give either --mac (once or more) or --all-inactive</source>
        <translation>请给出 --mac（一次或多次）或 --all-inactive 之一</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a MAC address (six hex pairs)</source>
        <translation>“%1”不是 MAC 地址（六组十六进制数）</translation>
    </message>
    <message>
        <source>New control password: </source>
        <translation>新控制密码：</translation>
    </message>
    <message>
        <source>Searching from %1 ...</source>
        <translation>正在从 %1 搜索 ...</translation>
    </message>
    <message>
        <source>No inactive device answered the search.</source>
        <translation>没有未激活的设备应答搜索。</translation>
    </message>
    <message>
        <source>not found by the search</source>
        <translation>搜索未找到</translation>
    </message>
    <message>
        <source>already activated</source>
        <translation>已激活</translation>
    </message>
    <message>
        <source>not inactive (an older device, on the universal password)</source>
        <translation>不是未激活设备（较旧的设备，使用通用密码）</translation>
    </message>
    <message numerus="yes">
        <source>Activating %n device(s) ...</source>
        <translation>
            <numerusform>正在激活 %n 台设备 ...</numerusform>
        </translation>
    </message>
    <message>
        <source>Keeps the control password of a site&apos;s devices in the system&apos;s credential store, for every later command (site: $VANTARI_SITE, or &apos;default&apos;). The password is read without echo on a terminal, or as one line of standard input.</source>
        <translation>将现场设备的控制密码保存在系统的凭据存储中，供之后的每条命令使用（现场：$VANTARI_SITE，或“default”）。在终端上密码不回显读取，否则从标准输入读取一行。</translation>
    </message>
    <message>
        <source>Remove the site&apos;s password from the store.</source>
        <translation>从存储中删除该现场的密码。</translation>
    </message>
    <message>
        <source>The credential store could not remove it: %1</source>
        <translation>凭据存储无法删除它：%1</translation>
    </message>
    <message>
        <source>Site &apos;%1&apos; has no password in the store.</source>
        <translation>现场“%1”在存储中没有密码。</translation>
    </message>
    <message>
        <source>Control password of the devices of site &apos;%1&apos;: </source>
        <translation>现场“%1”设备的控制密码：</translation>
    </message>
    <message>
        <source>No password given.</source>
        <translation>未给出密码。</translation>
    </message>
    <message>
        <source>%1: larger than %2 bytes, not an address list</source>
        <translation>%1：大于 %2 字节，不是地址列表</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>%1, line %2: &apos;%3&apos; is not an IPv4 address</source>
        <translation>%1，第 %2 行：“%3”不是 IPv4 地址</translation>
    </message>
    <message>
        <source>standard input cannot be read</source>
        <translation>无法读取标准输入</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>标准输入</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not an IPv4 address</source>
        <translation>“%1”不是 IPv4 地址</translation>
    </message>
    <message>
        <source>Gives devices that share one address an address each, by MAC: plans the addresses from --from up (in the adapter&apos;s subnet, skipping every address where anything answers), prints the plan, sends each device its address (keyed with its control password), and searches until each answers at its new address with its own MAC.</source>
        <translation>按 MAC 为共用一个地址的设备各分配一个地址：从 --from 开始规划地址（在适配器的子网内，跳过任何有应答的地址），打印规划，向每台设备发送其地址（以其控制密码签名），并搜索直到每台设备以自己的 MAC 在新地址应答。</translation>
    </message>
    <message>
        <source>The local address to search and assign from (required).</source>
        <translation>搜索和分配所用的本机地址（必填）。</translation>
    </message>
    <message>
        <source>The first address to give.</source>
        <translation>要分配的第一个地址。</translation>
    </message>
    <message>
        <source>The new subnet mask (default: the adapter&apos;s).</source>
        <translation>新的子网掩码（默认：适配器的）。</translation>
    </message>
    <message>
        <source>The new gateway (default: each device&apos;s own where it is in the new subnet, else none).</source>
        <translation>新的默认网关（默认：设备自己的网关在新子网内时沿用，否则不设）。</translation>
    </message>
    <message>
        <source>Every device answering from this address.</source>
        <translation>从该地址应答的每台设备。</translation>
    </message>
    <message>
        <source>A device to give an address (repeatable).</source>
        <translation>要分配地址的设备（可重复）。</translation>
    </message>
    <message>
        <source>Allow a start address outside the adapter&apos;s subnet.</source>
        <translation>允许起始地址在适配器的子网之外。</translation>
    </message>
    <message>
        <source>Print the plan and send nothing.</source>
        <translation>只打印规划，不发送任何内容。</translation>
    </message>
    <message>
        <source>--adapter is required: the devices are found and reached through it</source>
        <translation>必须给出 --adapter：设备通过它被找到和访问</translation>
    </message>
    <message>
        <source>--from: the first address to give, an IPv4 address</source>
        <translation>--from：要分配的第一个地址，一个 IPv4 地址</translation>
    </message>
    <message>
        <source>give either --shared ADDRESS or --mac (once or more)</source>
        <translation>请给出 --shared 地址 或 --mac（一次或多次）之一</translation>
    </message>
    <message>
        <source>--shared: &apos;%1&apos; is not an IPv4 address</source>
        <translation>--shared：“%1”不是 IPv4 地址</translation>
    </message>
    <message>
        <source>--%1: &apos;%2&apos; is not an IPv4 address</source>
        <translation>--%1：“%2”不是 IPv4 地址</translation>
    </message>
    <message>
        <source>vantari-cli assign: %1. Nothing was sent.</source>
        <translation>vantari-cli assign：%1。未发送任何内容。</translation>
    </message>
    <message>
        <source>skipped %1</source>
        <translation>已跳过 %1</translation>
    </message>
    <message>
        <source>the device did not send its image (no answer, a broken or refused answer, or a closed connection)</source>
        <translation>设备没有发送其固件（无应答、应答损坏或被拒绝，或连接已关闭）</translation>
    </message>
    <message>
        <source>the file cannot be written</source>
        <translation>无法写入该文件</translation>
    </message>
    <message>
        <source>the disk refused the image (full, removed or read-only)</source>
        <translation>磁盘拒绝写入固件（已满、已移除或只读）</translation>
    </message>
    <message>
        <source>the device sent more than %1 bytes without an end</source>
        <translation>设备发送了超过 %1 字节仍未结束</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>Saves a device&apos;s firmware image to a file. The image is written under FILE.part and named FILE only once the device has sent all of it.</source>
        <translation>将设备的固件保存到文件。固件先写入 FILE.part，设备发送完整后才命名为 FILE。</translation>
    </message>
    <message>
        <source>The device&apos;s IPv4 address.</source>
        <translation>设备的 IPv4 地址。</translation>
    </message>
    <message>
        <source>The file to write.</source>
        <translation>要写入的文件。</translation>
    </message>
    <message>
        <source>%1 is a folder: name the file to write</source>
        <translation>%1 是文件夹：请指定要写入的文件</translation>
    </message>
    <message>
        <source>Backup failed: %1 cannot be written (%2). Nothing was asked of %3.</source>
        <translation>备份失败：无法写入 %1（%2）。未向 %3 请求任何内容。</translation>
    </message>
    <message>
        <source>%1: %2 bytes received</source>
        <translation>%1：已接收 %2 字节</translation>
    </message>
    <message>
        <source>Backup complete: %1 bytes from %2 in %3</source>
        <translation>备份完成：%2 的 %1 字节已保存到 %3</translation>
    </message>
    <message>
        <source>%1 cannot be replaced</source>
        <translation>无法替换 %1</translation>
    </message>
    <message>
        <source>Backup failed after %1 bytes: %2. Nothing was saved as %3.</source>
        <translation>备份在 %1 字节后失败：%2。未保存为 %3。</translation>
    </message>
    <message>
        <source>Type it again: </source>
        <translation>再输入一次：</translation>
    </message>
    <message>
        <source>The two passwords differ.</source>
        <translation>两次输入的密码不一致。</translation>
    </message>
    <message>
        <source>The password is kept in the system&apos;s credential store for site &apos;%1&apos;.</source>
        <translation>密码已保存在系统的凭据存储中，现场为“%1”。</translation>
    </message>
    <message>
        <source>The system&apos;s credential store did not take the password (%1): give it with VANTARI_PASSWORD or when asked.</source>
        <translation>系统的凭据存储未接受该密码（%1）：请通过 VANTARI_PASSWORD 或在询问时给出。</translation>
    </message>
    <message>
        <source>Output format: table (default), json or csv.</source>
        <translation>输出格式：table（默认）、json 或 csv。</translation>
    </message>
    <message>
        <source>Output format: table (default) or json.</source>
        <translation>输出格式：table（默认）或 json。</translation>
    </message>
    <message>
        <source>unknown format &apos;%1&apos;</source>
        <translation>未知格式“%1”</translation>
    </message>
    <message>
        <source>List the local addresses a search can use.</source>
        <translation>列出搜索可以使用的本机地址。</translation>
    </message>
    <message>
        <source>Find the devices on the network.</source>
        <translation>查找网络上的设备。</translation>
    </message>
    <message>
        <source>Show a device&apos;s network settings and identity.</source>
        <translation>显示设备的网络设置和身份信息。</translation>
    </message>
    <message>
        <source>Change a device&apos;s network settings, name, serial number or account.</source>
        <translation>修改设备的网络设置、名称、序列号或账户。</translation>
    </message>
    <message>
        <source>Reset a device to its factory settings.</source>
        <translation>将设备恢复出厂设置。</translation>
    </message>
    <message>
        <source>Save a device&apos;s parameters to a file.</source>
        <translation>将设备的参数保存到文件。</translation>
    </message>
    <message>
        <source>Send a parameter file to devices.</source>
        <translation>向设备发送参数文件。</translation>
    </message>
    <message>
        <source>Upgrade devices&apos; firmware and check that they rebooted into it.</source>
        <translation>升级设备固件并确认设备已重启进入新固件。</translation>
    </message>
    <message>
        <source>Save a device&apos;s firmware image to a file.</source>
        <translation>将设备的固件保存到文件。</translation>
    </message>
    <message>
        <source>Give factory-new devices their own control password.</source>
        <translation>为出厂新设备设置自己的控制密码。</translation>
    </message>
    <message>
        <source>Keep the site&apos;s control password in the system&apos;s credential store.</source>
        <translation>将现场的控制密码保存在系统的凭据存储中。</translation>
    </message>
    <message>
        <source>Give devices that share one address an address each, by MAC.</source>
        <translation>按 MAC 为共用一个地址的设备各分配一个地址。</translation>
    </message>
    <message>
        <source>List every device with its MAC, serial and firmware, or what changed.</source>
        <translation>列出每台设备及其 MAC、序列号和固件，或列出变化。</translation>
    </message>
    <message>
        <source>Usage: vantari-cli &lt;command&gt; [options] [arguments]</source>
        <translation>用法：vantari-cli &lt;命令&gt; [选项] [参数]</translation>
    </message>
    <message>
        <source>Finds and maintains network cameras and video encoders.</source>
        <translation>查找并维护网络摄像机和视频编码器。</translation>
    </message>
    <message>
        <source>Commands:</source>
        <translation>命令：</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>选项：</translation>
    </message>
    <message>
        <source>Show this help; &apos;vantari-cli &lt;command&gt; --help&apos; shows a command&apos;s.</source>
        <translation>显示此帮助；“vantari-cli &lt;命令&gt; --help”显示该命令的帮助。</translation>
    </message>
    <message>
        <source>Show the version.</source>
        <translation>显示版本。</translation>
    </message>
    <message>
        <source>Exit status: 0 all succeeded, 1 some devices failed, 2 usage error.</source>
        <translation>退出状态：0 全部成功，1 部分设备失败，2 用法错误。</translation>
    </message>
    <message>
        <source>vantari-cli: unknown command &apos;%1&apos;</source>
        <translation>vantari-cli：未知命令“%1”</translation>
    </message>
    <message>
        <source>Try &apos;vantari-cli --help&apos;.</source>
        <translation>请尝试“vantari-cli --help”。</translation>
    </message>
    <message>
        <source>The batch report could not be saved (the log says why).</source>
        <translation>无法保存批量操作报告（原因见日志）。</translation>
    </message>
    <message>
        <source>Report: %1.csv and %1.json</source>
        <translation>报告：%1.csv 和 %1.json</translation>
    </message>
    <message>
        <source>Lists every device a search finds with its address, MAC, name, serial number, model and firmware, read from the device; with --compare, what changed since an earlier inventory.</source>
        <translation>列出搜索找到的每台设备及其地址、MAC、名称、序列号、型号和固件（从设备读取）；使用 --compare 时，列出与之前清单相比的变化。</translation>
    </message>
    <message>
        <source>The local address to search from (default: the first of &apos;vantari-cli adapters&apos;).</source>
        <translation>搜索所用的本机地址（默认：“vantari-cli adapters”列出的第一个）。</translation>
    </message>
    <message>
        <source>An earlier inventory (its JSON or CSV output): list what changed since, by MAC: devices added, removed, moved to another address, with other firmware or another name.</source>
        <translation>之前的设备清单（其 JSON 或 CSV 输出）：按 MAC 列出此后的变化：新增、移除、地址变动、固件变化或名称变化的设备。</translation>
    </message>
    <message>
        <source>%1: read from its search answer only (%2)</source>
        <translation>%1：仅从其搜索应答读取（%2）</translation>
    </message>
    <message numerus="yes">
        <source>%n device(s) listed.</source>
        <translation>
            <numerusform>已列出 %n 台设备。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n change(s) since the earlier inventory.</source>
        <translation>
            <numerusform>与之前的清单相比有 %n 处变化。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Asking %n address(es) of the ranges ...</source>
        <translation>
            <numerusform>正在询问范围内的 %n 个地址 ...</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 of %2 addresses asked</source>
        <translation>已询问 %1 / %2 个地址</translation>
    </message>
    <message>
        <source>Search stopped.</source>
        <translation>搜索已停止。</translation>
    </message>
    <message>
        <source>Lists the local IPv4 addresses a search can start from, as the window offers them.</source>
        <translation>列出可以开始搜索的本机 IPv4 地址，与窗口中提供的相同。</translation>
    </message>
    <message>
        <source>Finds the devices on the network of one local address: the WS-Discovery probe, then the private search, merged as the window lists them.</source>
        <translation>在一个本机地址所在的网络上查找设备：先 WS-Discovery 探测，再私有搜索，按窗口的方式合并列出。</translation>
    </message>
    <message>
        <source>Also list the private answers the merge drops, with their MAC, and mark devices that share one address.</source>
        <translation>同时列出合并时舍弃的私有应答及其 MAC，并标出共用一个地址的设备。</translation>
    </message>
    <message numerus="yes">
        <source>%n address(es) answered by several devices: see --all.</source>
        <translation>
            <numerusform>%n 个地址有多台设备应答：见 --all。</numerusform>
        </translation>
    </message>
    <message>
        <source>warning: %1 still uses the universal password: anyone on the network can log in to it</source>
        <translation>警告：%1 仍在使用通用密码：网络上的任何人都能登录它</translation>
    </message>
    <message numerus="yes">
        <source>%n device(s) not activated: give them a password with &apos;vantari-cli activate&apos; (see --all for their MACs).</source>
        <translation>
            <numerusform>%n 台设备未激活：请用“vantari-cli activate”为它们设置密码（它们的 MAC 见 --all）。</numerusform>
        </translation>
    </message>
    <message>
        <source>Checking that the device answers at %1 ...</source>
        <translation>正在检查设备是否在 %1 应答 ...</translation>
    </message>
    <message>
        <source>Shows what the settings dialog reads from a device: its network block and its information block.</source>
        <translation>显示设置对话框从设备读取的内容：其网络数据块和信息数据块。</translation>
    </message>
    <message>
        <source>Writes a device&apos;s settings as the settings dialog&apos;s Setting does: the values not given stay as the device has them. The network block goes first; the serial number, name and account follow only when the device accepted it.</source>
        <translation>像设置对话框的“设置”一样写入设备的设置：未给出的值保持设备原有值。先写网络数据块；设备接受后才写序列号、名称和账户。</translation>
    </message>
    <message>
        <source>New IPv4 address.</source>
        <translation>新的 IPv4 地址。</translation>
    </message>
    <message>
        <source>New subnet mask.</source>
        <translation>新的子网掩码。</translation>
    </message>
    <message>
        <source>New default gateway.</source>
        <translation>新的默认网关。</translation>
    </message>
    <message>
        <source>New preferred DNS (also written as the alternate one, as the dialog does).</source>
        <translation>新的首选 DNS（与对话框一样，也写为备用 DNS）。</translation>
    </message>
    <message>
        <source>Address assignment: dhcp or manual.</source>
        <translation>地址分配方式：dhcp 或 manual。</translation>
    </message>
    <message>
        <source>Device name (at most 30 bytes in UTF-8).</source>
        <translation>设备名称（UTF-8 最多 30 字节）。</translation>
    </message>
    <message>
        <source>Serial number (at most 16 bytes in UTF-8).</source>
        <translation>序列号（UTF-8 最多 16 字节）。</translation>
    </message>
    <message>
        <source>Account for the device&apos;s services (with --password).</source>
        <translation>设备服务的账户（与 --password 一起使用）。</translation>
    </message>
    <message>
        <source>Give that account a new password (with --account): read from $VANTARI_ACCOUNT_PASSWORD, else typed without echo, else one line of standard input; never from the command line.</source>
        <translation>为该账户设置新密码（与 --account 一起使用）：从 $VANTARI_ACCOUNT_PASSWORD 读取，否则不回显输入，否则从标准输入读取一行；绝不从命令行读取。</translation>
    </message>
    <message>
        <source>nothing to set</source>
        <translation>没有要设置的内容</translation>
    </message>
    <message>
        <source>--mode: &apos;%1&apos; is neither dhcp nor manual</source>
        <translation>--mode：“%1”既不是 dhcp 也不是 manual</translation>
    </message>
    <message>
        <source>--account and --password go together, the account not empty</source>
        <translation>--account 和 --password 须一起使用，且账户不能为空</translation>
    </message>
    <message>
        <source>New password of account %1: </source>
        <translation>账户 %1 的新密码：</translation>
    </message>
    <message>
        <source>--password: no password given</source>
        <translation>--password：未给出密码</translation>
    </message>
    <message>
        <source>Resets a device to its factory settings as the settings dialog&apos;s Factory Reset does: its settings are written back as read, then the reset is asked for.</source>
        <translation>像设置对话框的“出厂设置”一样将设备恢复出厂设置：先将设置按读取时原样写回，再请求恢复。</translation>
    </message>
    <message>
        <source>Reset without asking (for scripts; without it the command asks on a terminal, and refuses elsewhere).</source>
        <translation>不询问直接恢复（用于脚本；否则在终端上询问，在其他地方拒绝执行）。</translation>
    </message>
    <message>
        <source>a factory reset is confirmed with --yes when no one can be asked</source>
        <translation>无人可询问时，恢复出厂设置须用 --yes 确认</translation>
    </message>
    <message>
        <source>Reset %1 to its factory settings? Its name, settings and parameters are lost. [y/N] </source>
        <translation>将 %1 恢复出厂设置？其名称、设置和参数将丢失。[y/N] </translation>
    </message>
    <message>
        <source>Not reset.</source>
        <translation>未恢复。</translation>
    </message>
    <message>
        <source>Saves a device&apos;s parameter text to a file.</source>
        <translation>将设备的参数文本保存到文件。</translation>
    </message>
    <message>
        <source>The file to write (replaced once the new one is complete).</source>
        <translation>要写入的文件（新文件完整后才替换）。</translation>
    </message>
    <message>
        <source>%1 did not send its parameters</source>
        <translation>%1 没有发送其参数</translation>
    </message>
    <message>
        <source>Saved %1 bytes of parameters from %2 to %3</source>
        <translation>已将 %2 的 %1 字节参数保存到 %3</translation>
    </message>
    <message>
        <source>Sends a parameter file to every device named, as the window&apos;s import does.</source>
        <translation>像窗口的导入一样，将参数文件发送给指定的每台设备。</translation>
    </message>
    <message>
        <source>The parameter file (text, at most 32767 bytes).</source>
        <translation>参数文件（文本，最多 32767 字节）。</translation>
    </message>
    <message>
        <source>Device addresses; &apos;-&apos; reads them from standard input, &apos;@file&apos; from a file, one per line.</source>
        <translation>设备地址；“-”从标准输入读取，“@文件”从文件读取，每行一个。</translation>
    </message>
    <message>
        <source>Stopping: waiting for the devices under way to answer ...</source>
        <translation>正在停止：等待进行中的设备应答 ...</translation>
    </message>
    <message>
        <source>%1 imported, %2 failed.</source>
        <translation>%1 台已导入，%2 台失败。</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>sending %1%</source>
        <translation>正在发送 %1%</translation>
    </message>
    <message>
        <source>rebooting</source>
        <translation>正在重启</translation>
    </message>
    <message>
        <source>checking</source>
        <translation>正在检查</translation>
    </message>
    <message>
        <source>connecting</source>
        <translation>正在连接</translation>
    </message>
    <message>
        <source>Upgrades devices&apos; firmware and waits for each to reboot into the new image: &apos;upgraded&apos; only when it was seen going down and coming back with a new version.</source>
        <translation>升级设备固件并等待每台设备重启进入新固件：只有看到设备下线并以新版本重新上线，才算“upgraded”。</translation>
    </message>
    <message>
        <source>The firmware image file.</source>
        <translation>固件文件。</translation>
    </message>
    <message>
        <source>Device addresses; &apos;-&apos; reads them from standard input, &apos;@file&apos; from a file, one per line (a search&apos;s CSV too).</source>
        <translation>设备地址；“-”从标准输入读取，“@文件”从文件读取，每行一个（也可以是搜索输出的 CSV）。</translation>
    </message>
    <message>
        <source>Devices upgraded at once (1 to %1, default %2).</source>
        <translation>同时升级的设备数（1 到 %1，默认 %2）。</translation>
    </message>
    <message>
        <source>Seconds a device may keep running after taking the image before it must reboot (default 240).</source>
        <translation>设备接受固件后、必须重启前可继续运行的秒数（默认 240）。</translation>
    </message>
    <message>
        <source>Seconds a rebooting device may stay away (default 300).</source>
        <translation>重启中的设备可以离线的秒数（默认 300）。</translation>
    </message>
    <message>
        <source>--parallel: a number from 1 to %1</source>
        <translation>--parallel：1 到 %1 之间的数字</translation>
    </message>
    <message>
        <source>--gone-within and --back-within take 1 to 3600 seconds</source>
        <translation>--gone-within 和 --back-within 取 1 到 3600 秒</translation>
    </message>
    <message>
        <source>%1: not a readable file</source>
        <translation>%1：不是可读的文件</translation>
    </message>
    <message>
        <source>%1: empty file</source>
        <translation>%1：空文件</translation>
    </message>
    <message>
        <source>Stopping: uploads under way are cut (those devices keep their old image), reboots are no longer watched, devices not yet begun are left alone. Ctrl-C again quits at once.</source>
        <translation>正在停止：进行中的上传被中断（这些设备保留旧固件），不再监视重启，尚未开始的设备不受影响。再按一次 Ctrl-C 立即退出。</translation>
    </message>
    <message>
        <source>%1 upgraded, %2 not (see the report).</source>
        <translation>%1 台已升级，%2 台未升级（见报告）。</translation>
    </message>
    <message>
        <source>Write the debug log to standard error.</source>
        <translation>将调试日志写到标准错误。</translation>
    </message>
    <message>
        <source>vantari-cli %1: %2</source>
        <translation>vantari-cli %1：%2</translation>
    </message>
    <message>
        <source>Try &apos;vantari-cli %1 --help&apos;.</source>
        <translation>请尝试“vantari-cli %1 --help”。</translation>
    </message>
    <message>
        <source>no device address given</source>
        <translation>未给出设备地址</translation>
    </message>
    <message>
        <source>Also ask every address of RANGE, by unicast, for devices behind a router: A.B.C.D/P (P from 16 to 32) or FIRST-LAST. Repeatable; at most 65536 addresses in all.</source>
        <translation>同时以单播询问 RANGE 中的每个地址，用于路由器后面的设备：A.B.C.D/P（P 为 16 到 32）或 起始-结束。可重复；总共最多 65536 个地址。</translation>
    </message>
    <message>
        <source>The local address to reach the devices from (an adapter of this machine; see &apos;vantari-cli adapters&apos;).</source>
        <translation>访问设备所用的本机地址（本机的一个适配器；见“vantari-cli adapters”）。</translation>
    </message>
    <message>
        <source>vantari-cli %1: this machine has no IPv4 address to search from</source>
        <translation>vantari-cli %1：本机没有可用于搜索的 IPv4 地址</translation>
    </message>
    <message>
        <source>%1 is not an address of this machine (see &apos;vantari-cli adapters&apos;)</source>
        <translation>%1 不是本机的地址（见“vantari-cli adapters”）</translation>
    </message>
    <message>
        <source>missing argument</source>
        <translation>缺少参数</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>意外的参数“%1”</translation>
    </message>
    <message>
        <source>warning: MAC %1 is answered from %2: these devices cannot be told apart by their MAC</source>
        <translation>警告：MAC %1 从 %2 应答：无法按 MAC 区分这些设备</translation>
    </message>
    <message>
        <source>Also send an image that names an older version than a device runs (refused otherwise).</source>
        <translation>也发送版本比设备当前版本旧的固件（否则拒绝）。</translation>
    </message>
    <message numerus="yes">
        <source>%n of them downgraded to an older version.</source>
        <translation>
            <numerusform>其中 %n 台降级到了较旧的版本。</numerusform>
        </translation>
    </message>
    <message>
        <source>the device is busy: %1</source>
        <translation>设备正忙：%1</translation>
    </message>
    <message>
        <source>warning: MAC %1 is answered from %2: the answer from %3 is used</source>
        <translation>警告：MAC %1 从 %2 应答：使用来自 %3 的应答</translation>
    </message>
    <message>
        <source>Nothing was changed.</source>
        <translation>未做任何更改。</translation>
    </message>
    <message>
        <source>--%1: an ONVIF device of another maker offers no such setting; nothing was sent</source>
        <translation>--%1：其他厂商的 ONVIF 设备不提供此设置；未发送任何内容</translation>
    </message>
    <message>
        <source>%1 took the name but still reports &apos;%2&apos;</source>
        <translation>%1 接受了名称，但仍报告“%2”</translation>
    </message>
    <message>
        <source>Backup failed: %1 takes no control connection; it answers ONVIF, which offers no firmware backup. Nothing was saved as %2.</source>
        <translation>备份失败：%1 不接受控制连接；它响应 ONVIF，而 ONVIF 不提供固件备份。未保存为 %2。</translation>
    </message>
</context>
<context>
    <name>AddressAssignment</name>
    <message>
        <source>%1 is outside the adapter&apos;s subnet %2/%3: devices there could not be reached (give --any-subnet to plan there all the same)</source>
        <translation>%1 不在网卡的子网 %2/%3 内：无法访问那里的设备（如仍要在那里规划，请加 --any-subnet）</translation>
    </message>
</context>
<context>
    <name>SiteInventory</name>
    <message>
        <source>%1: neither an inventory&apos;s JSON nor a CSV with ip and mac columns</source>
        <translation>%1：既不是清单的 JSON，也不是带 ip 和 mac 列的 CSV</translation>
    </message>
</context>
<context>
    <name>MoveCheck</name>
    <message>
        <source>moved to %1, answering</source>
        <translation>已移至 %1，正在应答</translation>
    </message>
    <message>
        <source>not seen at %1 (another device answers there): check it by hand</source>
        <translation>未在 %1 见到（另一台设备在那里应答）：请手动检查</translation>
    </message>
    <message>
        <source>not seen at %1: check it by hand</source>
        <translation>未在 %1 见到：请手动检查</translation>
    </message>
</context>
</TS>
